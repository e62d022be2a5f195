#pragma once

#include "download/ContentRange.h"
#include "download/CurlHandle.h"
#include "download/DownloadRequest.h"
#include "platform/CurlRequest.h"
#include "utils/Md5Stream.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// One resumable HTTP(S) transfer of one file: learns the effective URL and the length with HEAD
// requests, fetches the file into "<target>.part" (resuming what an earlier attempt left there) and
// puts it in place of the target. Used by one thread at a time.
class CurlClient {
public:
    // Receives (speed in bytes per second, 0, percent) at most once per second during a transfer.
    using ProgressHook = std::function<void(double speed, double unused, double percent)>;

    static constexpr int kResultMoveFailed = -995;      // the finished part file could not replace the target
    static constexpr int kResultPartFileFailed = -996;  // the part file could not be opened
    static constexpr int kResultNoHandle = -997;        // no libcurl handle
    static constexpr int kResultLengthUnknown = -998;   // length unknown or below the minimum
    static constexpr double kMinimumLength = 1048576.0; // smaller files are never the package

    CurlClient(std::wstring url, std::wstring targetPath);
    // Removes the part file; a transfer still running on another thread stops at its next progress call.
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    void SetProgressHook(ProgressHook hook) { m_ProgressHook = std::move(hook); }
    // Asked between waits of every request; true makes it stop (libcurl code 42) within a tenth of a
    // second. Set before the first Start.
    void SetStopCheck(std::function<bool()> stopped) { m_StopCheck = std::move(stopped); }
    // Makes the running request stop (libcurl code 42); safe from any thread.
    void Abort() { m_Abort = true; }

    // 0 when the file is complete at the target path; a libcurl code or one of the results above.
    int Start();

    // What redirects or a proxy did to the requests of the last Start: the last such fault.
    DownloadFault Fault() const { return m_Fault; }

    const std::string& EffectiveUrl() const { return m_RealUrl; }
    double Length() const { return m_Length; }
    // MD5 of the file that the last successful Start put at the target path, taken as it was written
    // (32 hexadecimal digits; empty when it could not be made).
    const std::string& Digest() const { return m_Digest; }
    std::wstring PartPath() const { return m_TargetPath + L".part"; }

    // HEAD requests of the discovery; they stop as transfers do.
    CurlEasy Head(const std::string& url);
    static std::string GetRealUrl(CURL* handle);
    static double GetDownloadFileLength(CURL* handle);
    std::string GetRealUrl_Str(const std::string& url);
    double GetDownloadFileLength_Str(const std::string& url);

private:
    static int ProgressCallback(void* client, curl_off_t totalToDownload, curl_off_t downloaded, curl_off_t,
                                curl_off_t);
    static size_t WriteBody(char* data, size_t size, size_t count, void* client);
    void readHeader(std::string_view line);
    void discover(const std::string& url);
    int transfer(FILE* partFile, const std::string& partPath);
    bool acceptAnswer();
    void prepareDigest(const std::string& partPath);
    // Sends a prepared request and waits for its end; a fault of its redirects or proxy is kept for
    // Fault.
    CURLcode perform(DownloadRequest& request);
    bool stopRequested() const { return m_Abort || (m_StopCheck && m_StopCheck()); }

    std::wstring m_Url;
    std::wstring m_TargetPath;
    CURL* m_Transfer{nullptr};
    ProgressHook m_ProgressHook;
    double m_Length{-1.0};
    int64_t m_ResumeOffset{-1};
    int64_t m_LastProgressTime{0};
    std::atomic<bool> m_Abort{false};
    std::string m_RealUrl;
    DownloadFault m_Fault{DownloadFault::None};

    std::function<bool()> m_StopCheck;
    // The answer of the running transfer, as its headers tell it.
    FILE* m_PartFile{nullptr};
    std::string m_PartPath;
    bool m_AnswerChecked{false};
    std::optional<ContentRange> m_AnswerRange; // what its Content-Range names, if it has one
    bool m_AnswerEncoded{false};               // a Content-Encoding other than identity
    // MD5 of the part file's bytes so far; m_HashedBytes is -1 when it does not match the file.
    Utils::Md5Stream m_PartDigest;
    int64_t m_HashedBytes{-1};
    std::string m_Digest;
};
