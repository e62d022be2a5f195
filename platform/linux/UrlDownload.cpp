/*
 * Downloads a web address into a file through libcurl, writing first to a temporary file beside
 * the target and renaming it over the target only when the whole transfer succeeded. A Transfer
 * record is shared by both libcurl callbacks: the write callback counts the bytes it stores, and
 * the progress callback throttles reports and records an abort asked for by the caller. When the
 * transfer ends, resultOf ranks the outcomes into a single download code. Any failure after the
 * temporary file exists removes that file.
 */
#include "platform/UrlDownload.h"

#include "platform/CurlRequest.h"
#include "platform/RedirectGuard.h"
#include "platform/TextCodec.h"

#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// `received` lets an empty answer be refused; the `last` fields hold what was last passed on, so
// that repeats can be skipped.
struct Transfer {
    const UrlDownloadProgress& progress;
    FILE* file;
    CURL* handle;
    uint64_t received{0};
    bool aborted{false};
    curl_off_t lastNow{-1};
    curl_off_t lastTotal{-1};
    std::chrono::steady_clock::time_point lastCall{};
};

// A short write, fewer bytes than size times count, makes libcurl end the transfer with a write
// error.
size_t writeBlock(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t written = fwrite(data, size, count, transfer->file) * size;
    transfer->received += written;
    return written;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // An error page or a redirect's body is not the file: only a successful answer shows progress.
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    // A non-2xx answer is therefore reported as 0 of 0.
    if (status < 200 || status > 299)
        now = total = 0;
    // libcurl calls this many times per block; pass on news, and at least once a second so that
    // the caller can abort a stalled download.
    auto clock = std::chrono::steady_clock::now();
    // Example: two calls 0.3 s apart that both carry 500 of 1000 pass the first only; the same
    // values a second later are passed on again.
    bool news = now != transfer->lastNow || total != transfer->lastTotal;
    if (!transfer->progress || (!news && clock - transfer->lastCall < std::chrono::seconds(1)))
        return 0;
    transfer->lastNow = now;
    transfer->lastTotal = total;
    transfer->lastCall = clock;
    // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK.
    if (!transfer->progress(static_cast<uint64_t>(now), static_cast<uint64_t>(total))) {
        transfer->aborted = true;
        return 1;
    }
    return 0;
}

// The checks are ordered: an abort wins over every other outcome, and a proxy or redirect fault
// wins over the curl code and the HTTP status.
uint32_t resultOf(CURLcode code, long status, const Transfer& transfer, ProxyFailure proxy,
                  RedirectFault redirect) {
    if (transfer.aborted)
        return kDownloadAborted;
    if (proxy == ProxyFailure::Refused)
        return kDownloadProxyRefused;
    if (redirect != RedirectFault::None)
        return kDownloadRedirectFailed;
    if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
        code == CURLE_COULDNT_RESOLVE_PROXY)
        return kDownloadCannotConnect;
    if (status == 404 || status == 410)
        return kDownloadNotFound;
    // An empty answer, or one that is no success (a redirect with no address to follow), is not the file.
    const bool success = status >= 200 && status <= 299 && transfer.received > 0;
    // Example: status 200 with 0 bytes received gives kDownloadFailure even when the code is
    // CURLE_OK.
    return code == CURLE_OK && success ? kDownloadOk : kDownloadFailure;
}

} // namespace

uint32_t DownloadUrlToFile(const std::wstring& url, const std::wstring& path,
                           const UrlDownloadProgress& progress, const std::function<bool()>& cancelled) {
    std::string urlText = ToUtf8(url);
    if (!IsWebAddress(urlText))
        return kDownloadInvalidUrl;
    std::string target = NativeText(path);
    // Placing the temporary file next to the target keeps the later rename on one file system.
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return kDownloadFailure;
    // mkstemp creates the file readable only by its owner; this widens it to 0644.
    fchmod(fd, 0644);
    std::unique_ptr<FILE, decltype(&fclose)> file(fdopen(fd, "wb"), &fclose);
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!file || !handle) {
        // When fdopen failed, the descriptor is still open and has to be closed here; otherwise
        // the FILE owns it.
        if (!file)
            close(fd);
        std::remove(temporary.c_str());
        return kDownloadFailure;
    }
    CURL* h = handle.get();
    Transfer transfer{progress, file.get(), h};
    curl_easy_setopt(h, CURLOPT_URL, urlText.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    const ProxyRoute route = ProxyForUrl(urlText);
    RedirectGuard redirects;
    // Each setup step runs only if the previous one succeeded, so the first failing code is the
    // one judged.
    CURLcode code = redirects.Apply(h, true);
    if (code == CURLE_OK)
        code = ApplyStallLimit(h);
    if (code == CURLE_OK)
        code = ApplyTlsVerification(h);
    if (code == CURLE_OK)
        code = ApplyProxyRoute(h, route);
    if (code == CURLE_OK)
        code = PerformUntil(h, cancelled);
    // A cancellation seen by PerformUntil is reported as an abort, the same as a refusal from the
    // progress callback.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        transfer.aborted = true;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // The data is flushed and synced before any rename, so a renamed file holds everything that
    // was received.
    bool written = fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    // The pointer is released so that it is closed only once, here, where the result of fclose can
    // be checked.
    bool closed = fclose(file.release()) == 0;
    uint32_t result =
        resultOf(code, status, transfer, ProxyFailureOf(h, code, route), redirects.FaultOf(h, code));
    // A download that succeeded still fails when writing, closing or renaming failed.
    if (result == kDownloadOk && !(written && closed && std::rename(temporary.c_str(), target.c_str()) == 0))
        result = kDownloadFailure;
    if (result != kDownloadOk)
        std::remove(temporary.c_str());
    return result;
}

} // namespace Platform
