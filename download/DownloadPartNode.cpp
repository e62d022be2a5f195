/*
 * Receives one byte range of the download into its part file through libcurl's write hook,
 * continuing from whatever the file already holds. The constructor derives the next offset from
 * the file's size, ReadHeader keeps the answer's Content-Range, and the first body chunk of each
 * attempt checks status and range against that offset. After that, write skips, caps and appends
 * bytes, advancing m_Position and m_Received and feeding the optional digest.
 */
#include "download/DownloadPartNode.h"

#include "platform/HttpHeader.h"
#include "utils/DebugLog.h"

#include <algorithm>
#include <filesystem>

DownloadPartNode::DownloadPartNode(std::string partPath, std::string url, int64_t first, int64_t last,
                                   bool digest)
    : m_LastByte(last), m_Handle(curl_easy_init()), m_Url(std::move(url)), m_PartPath(std::move(partPath)),
      m_First(first) {
    std::error_code error;
    auto size = std::filesystem::file_size(m_PartPath, error);
    // A part file that does not exist yet counts as empty, so the range starts at its first byte.
    int64_t present = error ? 0 : static_cast<int64_t>(size);
    m_Received = present;
    // For example, a part planned as [10485760, 20971519] whose file holds 4096 bytes resumes at
    // 10489856.
    m_Position = first + present;
    if (digest) {
        m_Digest = std::make_unique<Utils::Md5Stream>();
        // The bytes kept from an earlier run are hashed first; when that fails the digest is
        // dropped rather than handed on incomplete.
        if (!m_Digest->AddFilePrefix(m_PartPath, present))
            m_Digest.reset();
    }
    // A file already as long as its range is never opened, so CloseFile has nothing to do for it.
    if (RangeFull()) {
        m_Status = kStatusComplete;
        return;
    }
    // Append mode creates a missing file and puts every write after the kept bytes, matching
    // m_Position.
    m_File.reset(fopen(m_PartPath.c_str(), "ab+"));
    m_Status = m_File ? kStatusPending : kStatusFileFailed;
    // Every write reaches the file at once, so that its result tells whether the bytes are there.
    if (m_File)
        setvbuf(m_File.get(), nullptr, _IONBF, 0);
}

bool DownloadPartNode::CloseFile() {
    // Releasing the pointer means a later call finds no file and returns true, so a second close
    // reports nothing new.
    return !m_File || fclose(m_File.release()) == 0;
}

void DownloadPartNode::ReadHeader(std::string_view line) {
    // Dropping the range at each status line keeps a redirect's Content-Range from being judged
    // with the final answer.
    if (Platform::AnswerStatus(line)) // a new answer, after a redirect for example
        m_AnswerRange.reset();
    else if (std::optional<std::string_view> range = Platform::HeaderValue(line, "Content-Range"))
        m_AnswerRange = ParseContentRange(*range);
}

bool DownloadPartNode::answerFits() {
    long status = 0;
    curl_easy_getinfo(m_Handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status == 200 && !m_AnswerRange) {
        // A server that ignores the range answers with the whole file from byte 0.
        m_Skip = m_Position;
        return true;
    }
    m_Skip = 0;
    // For example, asked for 100-199, a range of 100-299 fits (write stops after byte 199), but
    // 50-199 or 100-150 does not.
    return status == 206 && m_AnswerRange && m_AnswerRange->first == m_Position &&
           m_AnswerRange->last >= m_LastByte;
}

size_t DownloadPartNode::WriteHook(char* data, size_t size, size_t count, void* node) {
    return static_cast<DownloadPartNode*>(node)->write(data, size * count);
}

size_t DownloadPartNode::write(const char* data, size_t bytes) {
    if (!m_File)
        return 0;
    // The answer is judged once per attempt, at its first body bytes, when all its headers are in;
    // BeginAttempt clears the flag.
    if (!m_StatusChecked) {
        m_StatusChecked = true;
        if (!answerFits()) {
            UTILS_LOG(L"the answer is not the bytes %lld-%lld asked for\r\n",
                      static_cast<long long>(m_Position), static_cast<long long>(m_LastByte));
            return 0; // libcurl ends the attempt with code 23
        }
    }
    // For example, with m_Skip 4096 and a 1000-byte chunk, all 1000 bytes count as taken and
    // m_Skip drops to 3096.
    size_t skipped = static_cast<size_t>(std::min<int64_t>(m_Skip, static_cast<int64_t>(bytes)));
    m_Skip -= static_cast<int64_t>(skipped);
    data += skipped;
    bytes -= skipped;
    if (bytes == 0)
        return skipped;
    if (RangeFull())
        return skipped; // short count: libcurl ends the attempt with code 23
    size_t wanted =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(bytes), m_LastByte - m_Position + 1));
    size_t written = fwrite(data, 1, wanted, m_File.get());
    if (m_Digest)
        m_Digest->Add(data, written);
    // Only the bytes fwrite reports are counted, so after a short write the next attempt asks from
    // the first byte missing.
    m_Position += static_cast<int64_t>(written);
    m_Received += static_cast<int64_t>(written);
    return skipped + written;
}
