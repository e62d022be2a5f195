#pragma once

#include "download/CurlClient.h"
#include "download/DownloadLifecycle.h"
#include "download/Downloader.h"

// The single-transfer downloader: one resumable libcurl transfer through a CurlClient, repeated
// within the retry budget, then the integrity check.
class CCurlDownloader : public CDownloader {
public:
    CCurlDownloader(ReportCallback callback, std::wstring url, std::wstring targetPath);
    // Stops a running request within a tenth of a second and waits for the worker; nothing is
    // reported afterwards.
    ~CCurlDownloader() override;

    // Called from inside this downloader's own DL_CODE_RETRY report, the new run follows on the same
    // worker thread once the report returns.
    void Start() override;

private:
    void dlThreadFun();
    void ReportProgress(double speed, double unused, double percent);

    std::wstring m_TargetPath;
    std::wstring m_Url;
    CurlClient m_Client;
    DownloadLifecycle m_Lifecycle; // last: its worker uses everything above
};
