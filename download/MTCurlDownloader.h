#pragma once

#include "download/DownloadLifecycle.h"
#include "download/DownloadPartNode.h"
#include "download/DownloadRequest.h"
#include "download/Downloader.h"
#include "platform/CurlRequest.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The multi-part downloader: learns the effective URL and the length with one HEAD request, fetches
// the file as one or two byte ranges over parallel connections into "<target>_0" and "<target>_1",
// joins them into the target and checks it against the MD5 in the URL. A run that fails asks the
// owner once for a restart, which continues part files that already hold data.
class CMTCurlDownloader : public CDownloader {
public:
    // Results of joining the part files, carried by DL_CODE_FAIL.
    static constexpr int kMergeFirstPartUnopened = -3; // or shorter or longer than its range
    static constexpr int kMergePartNotCopied = -4;
    static constexpr int kMergeRenameFailed = -5;

    struct PartFile {
        std::string path;
        int64_t size; // bytes of its range
    };
    // Appends every further part file to the first (there is at least one) and moves the first onto
    // `targetPath`: 0 or one of the results above. The bytes appended are added to `digest`, if given
    // (the digest of the first part so far). The part files are left for the caller to remove.
    static int MergeParts(const std::vector<PartFile>& parts, const std::string& targetPath,
                          Utils::Md5Stream* digest);

    CMTCurlDownloader(ReportCallback callback, const std::wstring& url, const std::wstring& targetPath);
    // Stops running requests within a tenth of a second, waits for every thread of the downloader and
    // reports nothing more. Must not be called from inside one of its reports.
    ~CMTCurlDownloader() override;
    CMTCurlDownloader(const CMTCurlDownloader&) = delete;
    CMTCurlDownloader& operator=(const CMTCurlDownloader&) = delete;

    void Start() override;

private:
    using PartWorkers = std::vector<std::jthread>;

    void downloadRun();
    bool Start_Down(PartWorkers& workers);
    bool getRealDownloadUrl(const std::string& url);
    int downloadExe(DownloadPartNode& part);
    static void downloadThreadFun(CMTCurlDownloader* self, DownloadPartNode* part);
    void waitForFinishThreadFun();
    void discardTarget(bool retrying);
    static int progressHook(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURLcode perform(DownloadRequest& request);
    void removePartFiles() const;
    std::string partPath(int index) const;

    std::vector<std::unique_ptr<DownloadPartNode>> m_Parts;
    std::wstring m_TargetPath;
    std::wstring m_Url;
    std::string m_RealUrl;
    int64_t m_Length{-1};
    DownloadFault m_HeadFault{DownloadFault::None}; // of the last discovery
    double m_LastPercent{0.0};
    std::mutex m_ProgressLock;
    int64_t m_LastProgressTime{0};
    DownloadLifecycle m_Lifecycle; // last: its worker uses everything above
};
