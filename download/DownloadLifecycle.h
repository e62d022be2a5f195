#pragma once

#include "download/Downloader.h"
#include "download/StopSignal.h"
#include "utils/Thread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

// How every downloader's runs begin, end and stop: one worker thread per run, the owner's restart from
// inside a final report, exactly one final report per run (an exception included), and a stop after
// which nothing is reported and nothing of the downloader is used any more.
class DownloadLifecycle {
public:
    // `run` does one run's work and ends it with one final report; a run that ends without one
    // (it threw) reports DL_CODE_FAIL with 0 and `failText`.
    DownloadLifecycle(ReportCallback callback, const wchar_t* failText, std::function<void()> run);
    ~DownloadLifecycle() { Stop(); }
    DownloadLifecycle(const DownloadLifecycle&) = delete;
    DownloadLifecycle& operator=(const DownloadLifecycle&) = delete;

    // Begins a run on a new worker thread named "ABDEF", after waiting for the previous one to end.
    // Called on the worker itself (the owner restarting from inside a final report), the next run
    // follows on that thread once the report returns. Nothing after Stop.
    void Start();

    // Ends the downloader's work for good: pauses end at once, requests that watch Stopped end within a
    // tenth of a second, the worker thread is joined and nothing more is reported. The owner's
    // destructor calls it before anything the run uses goes away; never from inside a report.
    void Stop();
    bool Stopped() const { return m_Stop.Stopped(); }
    // Waits `pause` unless stopped first; false when stopped.
    bool Pause(std::chrono::milliseconds pause) { return m_Stop.Pause(pause); }

    // Passes a report to the owner, unless stopped. A final one (success, failure, restart request)
    // ends the run: anything final after it in the same run is dropped. Safe from any thread.
    void Report(int32_t code, double value, const wchar_t* text);

    // The one-time retry flag: true the first time a run may ask for a restart, false ever after.
    bool TakeRetry() { return !m_RetryTaken.exchange(true); }

private:
    void workerThreadFun();
    void runGuarded();

    ReportCallback m_Callback;
    const wchar_t* m_FailText;
    std::function<void()> m_Run;
    std::unique_ptr<Utils::Thread> m_WorkerThread; // guarded by m_StartLock
    std::mutex m_StartLock;                        // serialises Start and Stop
    std::atomic<uint32_t> m_WorkerThreadId{Utils::Thread::kNoThreadId};
    std::atomic<bool> m_RestartRequested{false};
    std::atomic<bool> m_FinalSent{false};
    std::atomic<bool> m_RetryTaken{false};
    StopSignal m_Stop;
};
