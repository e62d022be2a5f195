#pragma once

#include "download/DownloadLifecycle.h"
#include "download/Downloader.h"

#include <atomic>

// The system downloader: hands the whole job to the system's URL download service, three attempts,
// no integrity check.
class CWinDownloader : public CDownloader {
public:
    CWinDownloader(ReportCallback callback, std::wstring url, std::wstring targetPath);
    // Stops a running download at its next progress notification and waits for the worker.
    ~CWinDownloader() override;

    // Runs the download on a new worker. A later call (the user asked to retry) waits for the last run
    // to end and runs the download again.
    void Start() override;

    // Turns the download service's progress notifications into reports.
    class CBindCallback {
    public:
        // Result codes of a notification.
        static constexpr uint32_t kContinue = 0;
        static constexpr uint32_t kAbort = 0x80004004;

        uint32_t OnProgress(uint64_t progress, uint64_t maximum);
        void SetCallback(ReportCallback callback);
        void Abort() { m_Abort = true; }

    private:
        ReportCallback m_Callback;
        std::atomic<bool> m_Abort{false};
    };

private:
    void downloadThreadFun();

    CBindCallback m_BindCallback;
    std::wstring m_TargetPath;
    std::wstring m_Url;
    DownloadLifecycle m_Lifecycle; // last: its worker uses everything above
};
