/*
 * Runs the owner's work on a worker thread and lets each run through exactly one final report.
 * Start joins the old worker under m_StartLock and starts a new one. Called from the worker
 * itself, it only sets m_RestartRequested, which the loop in workerThreadFun takes up once the run
 * returns. Stop marks the signal, takes the thread under the lock and joins it outside the lock.
 */
#include "download/DownloadLifecycle.h"

#include "utils/DebugLog.h"

#include <exception>

namespace {

bool isFinal(int32_t code) {
    return code == DL_CODE_SUCCESS || code == DL_CODE_FAIL || code == DL_CODE_RETRY;
}

} // namespace

DownloadLifecycle::DownloadLifecycle(ReportCallback callback, const wchar_t* failText,
                                     std::function<void()> run)
    : m_Callback(std::move(callback)), m_FailText(failText), m_Run(std::move(run)) {}

void DownloadLifecycle::Start() {
    if (m_WorkerThreadId == Utils::CurrentThreadId()) {
        m_RestartRequested = true; // waiting for our own thread would never end
        return;
    }
    std::lock_guard lock(m_StartLock);
    if (m_Stop.Stopped())
        return;
    if (m_WorkerThread)
        m_WorkerThread->Join();
    m_WorkerThread = std::make_unique<Utils::Thread>(this, L"ABDEF", [](void* self) {
        static_cast<DownloadLifecycle*>(self)->workerThreadFun();
        return 0u;
    });
    m_WorkerThreadId = m_WorkerThread->ThreadId();
    if (!m_WorkerThread->Resume())
        m_WorkerThreadId = Utils::Thread::kNoThreadId;
}

void DownloadLifecycle::Stop() {
    std::unique_ptr<Utils::Thread> worker;
    {
        std::lock_guard lock(m_StartLock);
        m_Stop.Stop();
        // Under the lock, a concurrent Start sees Stopped and cannot begin a new worker after this
        // point.
        worker = std::move(m_WorkerThread);
    }
    if (worker)
        worker->Join();
}

void DownloadLifecycle::workerThreadFun() {
    do {
        // The flag is reset for each run, so every run can send its own final report.
        m_FinalSent = false;
        runGuarded();
        if (!m_FinalSent)
            Report(DL_CODE_FAIL, 0.0, m_FailText); // nothing reported once stopped
    } while (m_RestartRequested.exchange(false) && !m_Stop.Stopped());
    // A later thread may get the same id; it must not be taken for this worker.
    m_WorkerThreadId = Utils::Thread::kNoThreadId;
}

void DownloadLifecycle::runGuarded() {
    try {
        m_Run();
    } catch (const std::exception& error) {
        UTILS_LOG(L"run ended by an exception: %s\r\n", error.what());
    } catch (...) {
        UTILS_LOG(L"run ended by an exception\r\n");
    }
}

void DownloadLifecycle::Report(int32_t code, double value, const wchar_t* text) {
    if (m_Stop.Stopped())
        return;
    // exchange lets only the first final report of a run through, even when two threads race.
    if (isFinal(code) && m_FinalSent.exchange(true))
        return;
    m_Callback(code, value, text);
}
