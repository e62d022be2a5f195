#pragma once

#include "download/ContentRange.h"
#include "download/CurlHandle.h"
#include "download/DownloadFault.h"
#include "utils/Md5Stream.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One byte range of the multi-part download: its part file, how far it has come and its transfer
// handle. Touched only by its own part worker while workers run; `m_Received` is read by the
// progress hook of every worker.
class DownloadPartNode {
public:
    static constexpr int32_t kStatusComplete = 0;
    static constexpr int32_t kStatusPending = -1;
    static constexpr int32_t kStatusFileFailed = -2;

    // Plans the range [first, last] of the whole file, continuing whatever the part file already holds.
    // With `digest`, the part's bytes are hashed as they are written (the first part: the start of the
    // file's digest).
    DownloadPartNode(std::string partPath, std::string url, int64_t first, int64_t last, bool digest);
    DownloadPartNode(const DownloadPartNode&) = delete;
    DownloadPartNode& operator=(const DownloadPartNode&) = delete;

    // Called before each transfer attempt of this part.
    void BeginAttempt() { m_StatusChecked = false; }
    // Sees every header line of the attempt's answers.
    void ReadHeader(std::string_view line);
    // libcurl's write hook; `node` is the part.
    static size_t WriteHook(char* data, size_t size, size_t count, void* node);
    // Every byte of the range has been written.
    bool RangeFull() const { return m_Position > m_LastByte; }
    // Closes the part file; false when what was written could not all be kept.
    bool CloseFile();
    // The digest of the part's bytes, when asked for and it follows the file; taken away.
    std::unique_ptr<Utils::Md5Stream> TakeDigest() { return std::move(m_Digest); }

    int64_t Size() const { return m_LastByte - m_First + 1; }

    struct FileCloser {
        void operator()(FILE* file) const { fclose(file); }
    };

    std::unique_ptr<FILE, FileCloser> m_File;
    int64_t m_Position{0}; // offset in the whole file of the next byte to write
    int64_t m_LastByte{0}; // inclusive
    CurlEasy m_Handle;
    std::string m_Url;
    std::string m_PartPath;
    int32_t m_Status{kStatusPending};
    DownloadFault m_Fault{DownloadFault::None}; // of the last attempt
    std::atomic<int64_t> m_Received{0};         // bytes in the part file

private:
    size_t write(const char* data, size_t bytes);
    // Whether the answer's body is bytes of this part: the whole file (200, without a range), or a range
    // that begins at the next byte wanted and holds the rest of the part.
    bool answerFits();

    int64_t m_First{0};
    bool m_StatusChecked{false};
    std::optional<ContentRange> m_AnswerRange; // what the answer's Content-Range names, if it has one
    int64_t m_Skip{0};                         // bytes of the current answer before the range
    std::unique_ptr<Utils::Md5Stream> m_Digest;
};
