/*
 * Runs one file download. discover learns the effective URL and the length with HEAD requests and
 * has a second way when the first finds nothing. Start then opens "<target>.part" for appending,
 * and transfer asks for the rest with a Range header. On the first body block the write hook
 * checks the answer's headers; it then appends each block to the part file and feeds the same
 * bytes to a running MD5. After a success the part file is moved onto the target. The callbacks
 * read members that transfer sets before perform and clears after it, and the digest state
 * outlives a failed Start so the next attempt can continue it.
 */
#include "download/CurlClient.h"

#include "download/StatusReport.h"
#include "platform/AtomicFile.h"
#include "platform/HttpHeader.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

// Used both as the idle time before the first keepalive probe and as the gap between probes.
constexpr long kKeepAliveSeconds = 10;

// Status of the last answer on `handle` (0 when there was none); false when it cannot be read.
bool readStatus(CURL* handle, long& status) {
    status = 0;
    return curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK;
}

// Gives -1.0 when the query fails; it passes on libcurl's own -1 when the length is unknown.
double readLength(CURL* handle, CURLcode& query) {
    curl_off_t length = -1;
    query = curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return query == CURLE_OK ? static_cast<double>(length) : -1.0;
}

} // namespace

CurlClient::CurlClient(std::wstring url, std::wstring targetPath)
    : m_Url(std::move(url)), m_TargetPath(std::move(targetPath)) {}

CurlClient::~CurlClient() {
    m_Abort = true;
    // A part file left by a failed attempt goes away with the client.
    std::remove(Platform::NativeText(PartPath()).c_str());
}

int CurlClient::Start() {
    UTILS_LOG(L"start download\r\n");
    const std::string partPath = Platform::NativeText(PartPath());
    const std::string targetPath = Platform::NativeText(m_TargetPath);
    // The fault starts clear, so Fault reflects only the requests of this Start, discovery
    // included, because perform records their faults too.
    m_Fault = DownloadFault::None;
    // discover only asks the network again when an earlier Start left the URL or the length
    // missing.
    discover(CurlUrlText(m_Url));

    int result = kResultLengthUnknown;
    // An unknown length (-1) or one below 1 MiB ends here, before the part file is opened.
    if (m_Length >= kMinimumLength) {
        CurlEasy handle(curl_easy_init());
        if (!handle) {
            result = kResultNoHandle;
        } else {
            // acceptAnswer and ProgressCallback read the handle through this member while perform
            // runs.
            m_Transfer = handle.get();
            // Append mode keeps the bytes of earlier attempts, and every write goes to the end of
            // the file.
            std::unique_ptr<FILE, decltype(&fclose)> file(fopen(partPath.c_str(), "ab+"), &fclose);
            result = file ? transfer(file.get(), partPath) : kResultPartFileFailed;
            m_Transfer = nullptr;
            // A full disk may show only when the file is closed; the bytes must all be there.
            if (file && fclose(file.release()) != 0 && result == 0)
                result = CURLE_WRITE_ERROR;
        }
    }
    UTILS_LOG(L"error:%d:%ls\r\n", result, CurlErrorText(result).c_str());
    // The digest is only used when it followed every byte of the file.
    if (result == 0)
        m_Digest = m_HashedBytes >= 0 ? m_PartDigest.Hex() : std::string();
    // A failed attempt with a valid count keeps it, so the next Start can carry on the digest
    // without reading the file again; after a success the part file is moved away, so the count
    // must not match a later one.
    if (result == 0 || m_HashedBytes < 0)
        m_HashedBytes = -1; // the part file is gone or its digest no longer follows it
    if (result == 0 &&
        !Platform::MoveFileOnto(Platform::FromNativeText(partPath), Platform::FromNativeText(targetPath))) {
        result = kResultMoveFailed;
        UTILS_LOG(L"error:%d:%ls\r\n", result, CurlErrorText(result).c_str());
    }
    UTILS_LOG(L"end download\r\n");
    return result;
}

void CurlClient::discover(const std::string& url) {
    if (m_RealUrl.empty() || m_Length < kMinimumLength) {
        CurlEasy handle = Head(url);
        m_RealUrl = GetRealUrl(handle.get());
        m_Length = GetDownloadFileLength(handle.get());
    }
    if (m_RealUrl.empty() || m_Length < kMinimumLength) {
        // GetRealUrl_Str falls back to the given url, so this is usually not empty even when its
        // own request failed.
        m_RealUrl = GetRealUrl_Str(url);
        if (!m_RealUrl.empty())
            m_Length = GetDownloadFileLength_Str(m_RealUrl);
    }
}

int CurlClient::transfer(FILE* partFile, const std::string& partPath) {
    CURL* h = m_Transfer;
    // The package's own bytes: a compressed answer would be written as the package.
    CurlList headers(curl_slist_append(nullptr, "Connection: keep-alive"));
    // This is the tail of the list. It is null when either append fails; the head, if any, is
    // still freed by CurlList.
    curl_slist* last = headers ? curl_slist_append(headers.get(), "Accept-Encoding: identity") : nullptr;
    if (!last)
        return CURLE_OUT_OF_MEMORY;
    // Every write reaches the file at once, so that its result tells whether the bytes are there.
    setvbuf(partFile, nullptr, _IONBF, 0);
    CurlOptions options(h);
    options.Set(CURLOPT_HTTPHEADER, headers.get())
        .Set(CURLOPT_TCP_KEEPALIVE, 1L)
        .Set(CURLOPT_TCP_KEEPIDLE, kKeepAliveSeconds)
        .Set(CURLOPT_TCP_KEEPINTVL, kKeepAliveSeconds)
        .Set(CURLOPT_WRITEFUNCTION, WriteBody)
        .Set(CURLOPT_WRITEDATA, this)
        .Set(CURLOPT_NOPROGRESS, 0L)
        .Set(CURLOPT_XFERINFOFUNCTION, ProgressCallback)
        .Set(CURLOPT_XFERINFODATA, this);
    std::error_code error;
    auto size = std::filesystem::file_size(partPath, error);
    // A part file whose size cannot be read gives -1, which means no Range header and no digest.
    m_ResumeOffset = error ? -1 : static_cast<int64_t>(size);
    // The range is asked as a plain header rather than as a resume, so that a server that ignores it
    // and sends the whole file can still be taken (acceptAnswer).
    const std::string range = std::to_string(m_ResumeOffset) + "-";
    // An empty part file asks for the whole file with no Range header.
    if (m_ResumeOffset > 0)
        options.Set(CURLOPT_RANGE, range.c_str());
    if (options.Result() != CURLE_OK)
        return options.Result();
    DownloadRequest request(h, m_RealUrl, [this](std::string_view line) {
        readHeader(line);
        return true;
    });
    if (CURLcode settings = request.Prepare(DownloadRequest::Kind::Transfer); settings != CURLE_OK)
        return settings;
    // Offset 0 still takes this path, so a fresh file is hashed from its first byte.
    if (m_ResumeOffset >= 0)
        prepareDigest(partPath);
    else
        m_HashedBytes = -1;
    // These members are what WriteBody and acceptAnswer read, and they are reset for each
    // transfer.
    m_PartFile = partFile;
    m_PartPath = partPath;
    m_AnswerChecked = false;
    m_AnswerRange.reset();
    m_AnswerEncoded = false;
    int result = perform(request);
    // Cleared so that no callback can write through a FILE that Start is about to close.
    m_PartFile = nullptr;
    return result;
}

void CurlClient::prepareDigest(const std::string& partPath) {
    // For example, when 5000 bytes were hashed and the part file is still 5000 bytes long, nothing
    // is read again.
    if (m_HashedBytes == m_ResumeOffset)
        return; // the digest follows the file from the earlier attempts
    m_PartDigest.Restart();
    // When reading the prefix fails, the count becomes -1; Digest is then empty and
    // CCurlDownloader computes the file's MD5 afresh.
    m_HashedBytes = m_PartDigest.AddFilePrefix(partPath, m_ResumeOffset) ? m_ResumeOffset : -1;
}

CURLcode CurlClient::perform(DownloadRequest& request) {
    CURLcode result = request.Perform([this] { return stopRequested(); });
    // Only a fault overwrites m_Fault, so a later request without a fault keeps an earlier one.
    if (request.Fault() != DownloadFault::None)
        m_Fault = request.Fault();
    return result;
}

void CurlClient::readHeader(std::string_view line) {
    // Each status line resets the per-answer state, so only the headers of the last answer count.
    if (Platform::AnswerStatus(line)) { // a new answer, after a redirect for example
        m_AnswerRange.reset();
        m_AnswerEncoded = false;
    } else if (std::optional<std::string_view> range = Platform::HeaderValue(line, "Content-Range")) {
        // A value that does not parse leaves no range, as if the header were absent.
        m_AnswerRange = ParseContentRange(*range);
    } else if (std::optional<std::string_view> encoding = Platform::HeaderValue(line, "Content-Encoding");
               encoding && !encoding->empty() && !Platform::SameToken(*encoding, "identity")) {
        m_AnswerEncoded = true;
    }
}

bool CurlClient::acceptAnswer() {
    // An encoded answer is refused even when nothing is being resumed.
    if (m_AnswerEncoded) {
        UTILS_LOG(L"the answer is encoded, not the file itself\r\n");
        return false;
    }
    // With no range asked for, any status and any Content-Range pass this check.
    if (m_ResumeOffset <= 0)
        return true;
    long status = 0;
    curl_easy_getinfo(m_Transfer, CURLINFO_RESPONSE_CODE, &status);
    // For example, with an offset of 5000, a 206 answer with "bytes 5000-9999/10000" is taken. A
    // 206 that starts elsewhere is refused below.
    if (status == 206 && m_AnswerRange && m_AnswerRange->first == m_ResumeOffset)
        return true;
    // A 200 answer that still carries a Content-Range is refused as well.
    if (status != 200 || m_AnswerRange) {
        UTILS_LOG(L"the answer is not the rest of the file: status %ld\r\n", status);
        return false;
    }
    // The server ignored the range and sends the whole file: it starts again from byte 0.
    UTILS_LOG(L"the server sends the whole file, the part file starts again\r\n");
    std::error_code error;
    std::filesystem::resize_file(m_PartPath, 0, error); // appending continues at the new end
    if (error)
        return false;
    // Progress adds m_ResumeOffset to the bytes received, so it must drop to 0 together with the
    // file.
    m_ResumeOffset = 0;
    m_PartDigest.Restart();
    m_HashedBytes = 0;
    return true;
}

size_t CurlClient::WriteBody(char* data, size_t size, size_t count, void* self) {
    auto* client = static_cast<CurlClient*>(self);
    // The check runs once per transfer, on the first body block, when all headers have been read.
    if (!client->m_AnswerChecked) {
        client->m_AnswerChecked = true;
        if (!client->acceptAnswer())
            return 0; // libcurl ends the attempt with code 23
    }
    const size_t written = fwrite(data, 1, size * count, client->m_PartFile);
    if (client->m_HashedBytes >= 0) {
        // Only the bytes actually written are hashed. After a short write the count still matches
        // the file, so prepareDigest can reuse it on the next Start.
        client->m_PartDigest.Add(data, written);
        client->m_HashedBytes += static_cast<int64_t>(written);
    }
    return written;
}

int CurlClient::ProgressCallback(void* self, curl_off_t totalToDownload, curl_off_t downloaded, curl_off_t,
                                 curl_off_t) {
    auto* client = static_cast<CurlClient*>(self);
    if (client->m_Abort)
        return 1;
    int64_t now = std::time(nullptr);
    // m_LastProgressTime starts at 0, so the first call reports; after that, at most one report
    // follows per second.
    if (now - client->m_LastProgressTime < 1)
        return 0;
    client->m_LastProgressTime = now;
    curl_off_t speedValue = 0;
    double speed = curl_easy_getinfo(client->m_Transfer, CURLINFO_SPEED_DOWNLOAD_T, &speedValue) == CURLE_OK
                       ? static_cast<double>(speedValue)
                       : 0.0;
    double percent;
    if (client->m_Length > kMinimumLength) {
        // For example, with an offset of 5 MiB, 1 MiB received and a length of 10 MiB, this gives
        // 60.
        percent = static_cast<double>(client->m_ResumeOffset + downloaded) / client->m_Length * 100.0;
    } else {
        // libcurl's totals cover this answer only, so a resumed part is not counted here.
        if (downloaded <= 0 || totalToDownload <= 0)
            return 0;
        percent = static_cast<double>(downloaded) * 100.0 / static_cast<double>(totalToDownload);
    }
    // A zero percent is not passed to the hook.
    if (percent == 0.0)
        return 0;
    if (client->m_ProgressHook)
        client->m_ProgressHook(speed, 0.0, percent);
    if (totalToDownload != 0)
        UTILS_LOG(L" %dM %dM   progress:%f%%  speed:%f \n", static_cast<int>(downloaded / 1048576),
                  static_cast<int>(totalToDownload / 1048576),
                  static_cast<double>(static_cast<float>(percent)),
                  static_cast<double>(static_cast<float>(speed / 1024)));
    return 0;
}

CurlEasy CurlClient::Head(const std::string& url) {
    CurlEasy handle(curl_easy_init());
    if (!handle) {
        UTILS_LOG(L"error:%d:%ls\r\n", 0, CurlErrorText(0).c_str());
        return handle;
    }
    DownloadRequest request(handle.get(), url);
    CURLcode rc = request.Prepare(DownloadRequest::Kind::Head);
    if (rc == CURLE_OK) {
        rc = perform(request);
        if (rc != CURLE_OK)
            UTILS_LOG(L"error:%d:%ls\r\n", rc, CurlErrorText(rc).c_str());
    }
    // The result is logged again here even when the request succeeded.
    UTILS_LOG(L"error:%d:%ls\r\n", rc, CurlErrorText(rc).c_str());
    return handle;
}

std::string CurlClient::GetRealUrl(CURL* handle) {
    return handle ? CurlEffectiveUrl(handle) : std::string();
}

double CurlClient::GetDownloadFileLength(CURL* handle) {
    if (!handle)
        return -1.0;
    CURLcode query;
    double length = readLength(handle, query);
    UTILS_LOG(L"error:%d:%ls\r\n", query, CurlErrorText(query).c_str());
    long status;
    // A status that cannot be read stays 0 and, like any status outside 200–399, gives -1.
    if (!readStatus(handle, status) || status < 200 || status > 399) {
        ReportLengthStatus(status);
        return -1.0;
    }
    return length;
}

std::string CurlClient::GetRealUrl_Str(const std::string& url) {
    std::string realUrl;
    if (CurlEasy handle{curl_easy_init()}) {
        DownloadRequest request(handle.get(), url);
        CURLcode rc = request.Prepare(DownloadRequest::Kind::Head);
        if (rc == CURLE_OK)
            rc = perform(request);
        if (rc != CURLE_OK)
            UTILS_LOG(L"error:%d:%ls\r\n", rc, CurlErrorText(rc).c_str());
        else
            realUrl = GetRealUrl(handle.get());
    }
    // The given url is returned when the request fails or no effective URL is found.
    return realUrl.empty() ? url : realUrl;
}

double CurlClient::GetDownloadFileLength_Str(const std::string& url) {
    CurlEasy handle(curl_easy_init());
    if (!handle)
        return -1.0;
    CURL* h = handle.get();
    DownloadRequest request(h, url);
    CURLcode rc = request.Prepare(DownloadRequest::Kind::FirstHead);
    double length = -1.0;
    if (rc == CURLE_OK) {
        // The result of perform is not used; the length and the status are read in any case.
        perform(request);
        CURLcode query;
        length = readLength(h, query);
        long status;
        // This code only serves the log line below, standing for a status that could not be read.
        rc = readStatus(h, status) ? CURLE_OK : CURLE_BAD_FUNCTION_ARGUMENT;
        // 400 itself passes here, unlike the first way.
        if (rc != CURLE_OK || status < 200 || status > 400)
            ReportLengthStatus(status);
    }
    UTILS_LOG(L"error:%d:%ls\r\n", rc, CurlErrorText(rc).c_str());
    // The length is returned whatever the status was.
    return length;
}
