/*
 * Downloads one file in up to two byte ranges on parallel threads, then joins the part files into
 * the target and checks its MD5. Each run, on the lifecycle's worker, clears the target, learns
 * the effective URL and length with a HEAD request, plans DownloadPartNode objects, and starts one
 * std::jthread per pending part, 100 ms apart. Each worker retries its range within a RetryBudget.
 * Once all are joined, the finishing step either retries or fails from the first part that is not
 * complete, or merges, checks the digest and reports. An m_LastPercent above zero marks part files
 * worth continuing on a restart.
 */
#include "download/MTCurlDownloader.h"

#include "config/InstallerConfig.h"
#include "download/DownloadFault.h"
#include "download/DownloadRequest.h"
#include "download/IntegrityCheck.h"
#include "download/RetryBudget.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"
#include "utils/Integrity.h"
#include "utils/Invariant.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

constexpr int64_t kPartUnit = 10485760; // a file gets one part per 10 MiB, at most two
constexpr int64_t kMaxParts = 2;
// A length below this, or an unknown one, makes discovery fail instead of planning ranges.
constexpr int64_t kMinimumLength = 256;
constexpr int64_t kLengthLimit = int64_t{1} << 31; // ranges keep to 32-bit offsets
constexpr size_t kMergeBlock = 1024;
// Part workers start this far apart; a failed attempt waits kRetryPause before the next.
constexpr std::chrono::milliseconds kPartStagger{100};
constexpr std::chrono::milliseconds kRetryPause{400};

using File = std::unique_ptr<FILE, DownloadPartNode::FileCloser>;

} // namespace

CMTCurlDownloader::CMTCurlDownloader(ReportCallback callback, const std::wstring& url,
                                     const std::wstring& targetPath)
    : m_TargetPath(targetPath), m_Url(url),
      m_Lifecycle(std::move(callback), kTextLibCurl, [this] { downloadRun(); }) {
    // A new downloader starts from nothing: no target and no part files left by an earlier one.
    std::remove(Platform::NativeText(m_TargetPath).c_str());
    removePartFiles();
}

CMTCurlDownloader::~CMTCurlDownloader() {
    m_Lifecycle.Stop();
}

void CMTCurlDownloader::Start() {
    m_Lifecycle.Start();
}

void CMTCurlDownloader::downloadRun() {
    // Declared before the planning so that, however the run ends, no part worker outlives it.
    PartWorkers workers;
    if (!Start_Down(workers))
        return;
    // Joining every worker before finishing is what lets the finishing step read each part's final
    // status.
    for (auto& worker : workers)
        worker.join();
    waitForFinishThreadFun();
}

bool CMTCurlDownloader::Start_Down(PartWorkers& workers) {
    m_Parts.clear();
    m_Lifecycle.Report(DL_CODE_START, 1.0, L"");
    UTILS_LOG(L"start download\r\n");
    const std::string target = Platform::NativeText(m_TargetPath);
    const std::string url = CurlUrlText(m_Url);
    std::remove(target.c_str());
    // m_LastPercent is above zero only when an earlier run reported progress and then asked for a
    // retry, so only then are part files continued.
    if (m_LastPercent == 0.0)
        removePartFiles();
    // Both part paths are checked with the target before any request, so a folder where a part
    // file goes fails the run at once.
    const PlaceCheck place = CheckDownloadPlace(
        url, m_TargetPath, {Platform::FromNativeText(partPath(0)), Platform::FromNativeText(partPath(1))});
    if (place.fault != DownloadFault::None) {
        m_Lifecycle.Report(DL_CODE_FAIL, place.systemError, FailureText(place.fault, kTextLibCurl));
        return false;
    }
    // A retry reuses the URL and length already found; discovery runs again only when the last one
    // gave nothing usable.
    if (m_RealUrl.empty() || m_Length < kMinimumLength) {
        if (!getRealDownloadUrl(url)) {
            m_Lifecycle.Report(DL_CODE_FAIL, 0.0, FailureText(m_HeadFault, kTextLibCurl));
            return false;
        }
    }

    // For example, 20971521 bytes give count 2 and size 10485760: part 0 is [0, 10485759] and part
    // 1, taking the remainder byte, [10485760, 20971520]. Anything under 20 MiB is one part.
    const int64_t count = std::clamp<int64_t>(m_Length / kPartUnit, 1, kMaxParts);
    const int64_t size = m_Length / count;
    int64_t first = 0;
    for (int64_t i = 0; i < count; ++i) {
        int64_t partSize = size + (i == count - 1 ? m_Length % count : 0);
        // The first part's bytes begin the file's digest; the others are added as they are merged.
        m_Parts.push_back(std::make_unique<DownloadPartNode>(partPath(static_cast<int>(i)), m_RealUrl, first,
                                                             first + partSize - 1, i == 0));
        first += partSize;
    }

    for (auto& part : m_Parts) {
        // A part already full needs no worker; one whose file failed to open keeps
        // kStatusFileFailed and is caught by the finishing step.
        if (part->m_Status != DownloadPartNode::kStatusPending)
            continue;
        // When a pause is cut short the run ends; workers already started are joined as
        // downloadRun's vector is destroyed.
        if (!workers.empty() && !m_Lifecycle.Pause(kPartStagger))
            return false;
        workers.emplace_back(&CMTCurlDownloader::downloadThreadFun, this, part.get());
    }
    return true;
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& url) {
    m_RealUrl.clear();
    m_Length = 0;
    m_HeadFault = DownloadFault::None;
    if (!InstallerConfig::Instance().m_HttpReady)
        return false;
    CurlEasy handle(curl_easy_init());
    CurlList headers(curl_slist_append(nullptr, "Connection: keep-alive"));
    if (!handle || !headers)
        return false;
    CURL* h = handle.get();
    DownloadRequest request(h, url);
    CURLcode options = curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (options == CURLE_OK)
        options = request.Prepare(DownloadRequest::Kind::Head);
    if (options != CURLE_OK)
        return false;
    const CURLcode result = perform(request);
    m_HeadFault = request.Fault();
    // A transport error or a fault from the redirects or the route fails discovery; the fault is
    // kept for the failure text.
    if (result != CURLE_OK || m_HeadFault != DownloadFault::None)
        return false;

    m_RealUrl = CurlEffectiveUrl(h);
    if (!m_RealUrl.empty())
        UTILS_LOG(L"Download File real url %ls\r\n", Platform::FromNativeText(m_RealUrl).c_str());
    curl_off_t length = -1;
    long status = 0;
    // The length counts only for a status from 200 to 399; libcurl gives -1 when it is unknown,
    // which fails the minimum below.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 399) {
        // A length that does not fit the 32-bit offsets makes the file unusable.
        m_Length = length < kLengthLimit ? static_cast<int64_t>(length) : -1;
        UTILS_LOG(L"Download File Length %lld\r\n", static_cast<long long>(m_Length));
    }
    // For example, a 3 GiB answer sets m_Length to -1 and a 100-byte one leaves 100; both return
    // false.
    return !m_RealUrl.empty() && m_Length >= kMinimumLength;
}

int CMTCurlDownloader::downloadExe(DownloadPartNode& part) {
    // For example, part 1 of a 20971521-byte file resumed after 4096 bytes asks for
    // "10489856-20971520".
    char range[64];
    snprintf(range, sizeof range, "%lld-%lld", static_cast<long long>(part.m_Position),
             static_cast<long long>(part.m_LastByte));
    CURL* h = part.m_Handle.get();
    int failed = 0;
    // Option results are OR-ed together, so any failed option leaves `failed` nonzero and no
    // request is sent.
    auto set = [&](CURLoption option, auto value) { failed |= curl_easy_setopt(h, option, value); };
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_WRITEFUNCTION, &DownloadPartNode::WriteHook);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&part));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &CMTCurlDownloader::progressHook);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_RANGE, static_cast<const char*>(range));
    // Every header line of each answer goes to the part, which keeps the latest Content-Range for
    // its first body chunk.
    DownloadRequest request(h, part.m_Url, [&part](std::string_view line) {
        part.ReadHeader(line);
        return true;
    });
    failed |= request.Prepare(DownloadRequest::Kind::Transfer);
    if (failed != 0)
        return failed;

    part.BeginAttempt();
    int result = perform(request);
    part.m_Fault = request.Fault();
    if (result != CURLE_OK)
        UTILS_LOG(L"error:%d:%ls\r\n", result, CurlErrorText(result).c_str());
    else
        UTILS_LOG(L"curl_easy_cleanup\r\n");
    // The write hook refuses what a server sends beyond the range; the range itself is all there.
    if (result == CURLE_WRITE_ERROR && part.RangeFull())
        result = CURLE_OK;
    // Resetting clears this attempt's options, the range included, so the next attempt sets them
    // from the part's new position.
    curl_easy_reset(h);
    // A full disk may show only when the file is closed; the bytes must all be there.
    if (result == CURLE_OK && !part.CloseFile())
        result = CURLE_WRITE_ERROR;
    // kStatusComplete is 0, the same as CURLE_OK, so a good attempt marks the part complete and
    // any other code stays as its status.
    part.m_Status = result;
    return result;
}

CURLcode CMTCurlDownloader::perform(DownloadRequest& request) {
    return request.Perform([this] { return m_Lifecycle.Stopped(); });
}

void CMTCurlDownloader::downloadThreadFun(CMTCurlDownloader* self, DownloadPartNode* part) {
    try {
        RetryBudget budget;
        int result = self->downloadExe(*part);
        // A proxy that refused every way of signing in refuses the next attempt too, and a redirect
        // that was refused is refused again.
        while (result != CURLE_OK && budget.Available() && !EndsAtOnce(part->m_Fault)) {
            budget.Charge(result);
            UTILS_LOG(L"CurlDownLoader Code=%d\r\n", result);
            if (!self->m_Lifecycle.Pause(kRetryPause))
                break;
            result = self->downloadExe(*part);
        }
        // After a failed last attempt the file is still open; closing it here frees it for the
        // next run, and a complete part whose close fails counts as failed.
        if (!part->CloseFile() && part->m_Status == DownloadPartNode::kStatusComplete)
            part->m_Status = CURLE_WRITE_ERROR;
    } catch (const std::exception& error) {
        // The part keeps its status: the finishing step sees it as not fetched.
        UTILS_LOG(L"part ended by an exception: %s\r\n", error.what());
    }
}

void CMTCurlDownloader::waitForFinishThreadFun() {
    // A stopped run reports nothing and leaves its part files.
    if (m_Lifecycle.Stopped())
        return;
    UTILS_INVARIANT(!m_Parts.empty()); // the plan has at least one part, whatever the length
    const std::string target = Platform::NativeText(m_TargetPath);
    auto failed = std::ranges::find_if(
        m_Parts, [](const auto& part) { return part->m_Status != DownloadPartNode::kStatusComplete; });
    if (failed != m_Parts.end()) {
        // The value reported is the first unfinished part's status: a libcurl code,
        // kStatusFileFailed (-2), or kStatusPending (-1) when no attempt set it.
        const double value = (*failed)->m_Status;
        const DownloadFault fault = (*failed)->m_Fault;
        m_Parts.clear();
        if (m_LastPercent == 0.0)
            removePartFiles(); // nothing worth continuing
        // A fault that ends at once skips the one-time retry and fails the run.
        if (!EndsAtOnce(fault) && m_Lifecycle.TakeRetry()) {
            m_Lifecycle.Report(DL_CODE_RETRY, value, kTextLibCurl);
        } else {
            // Resetting m_LastPercent makes the next Start clear the part files.
            m_LastPercent = 0.0;
            m_Lifecycle.Report(DL_CODE_FAIL, value, FailureText(fault, kTextLibCurl));
        }
        return;
    }

    m_LastPercent = 0.0;
    std::vector<PartFile> files;
    for (const auto& part : m_Parts)
        files.push_back({part->m_PartPath, part->Size()});
    // Only part 0 carried a digest; MergeParts adds the other parts' bytes to it in file order.
    std::unique_ptr<Utils::Md5Stream> digest = m_Parts.front()->TakeDigest();
    m_Parts.clear();
    const int merged = MergeParts(files, target, digest.get());
    // The part files go whatever the merge gave, so a failed merge also makes the next run start
    // from nothing.
    removePartFiles();
    if (merged != 0) {
        m_Lifecycle.Report(DL_CODE_FAIL, merged, kTextLibCurl);
        return;
    }
    // The digest was taken as the bytes arrived and were merged; only a file that could not be
    // followed that way is read again.
    std::string actual = digest ? digest->Hex() : std::string();
    if (actual.empty())
        actual = Utils::FileMd5(m_TargetPath);
    const IntegrityOutcome outcome = CheckIntegrity(m_RealUrl, actual);
    if (outcome != IntegrityOutcome::Mismatch)
        UTILS_LOG(L"finish recv\r\n");
    FinishWithIntegrity(m_Lifecycle, outcome, {L"mtcurl获取url-md5失败", L"mtcurl文件md5校验失败"},
                        [this](bool retrying) { discardTarget(retrying); });
}

void CMTCurlDownloader::discardTarget(bool retrying) {
    std::remove(Platform::NativeText(m_TargetPath).c_str());
    if (retrying)
        UTILS_LOG(L"finish recv, md5 chaek failed retry once.\r\n");
    else
        UTILS_LOG(L"finish recv, md5 chaek failed and retry failed.\r\n");
}

int CMTCurlDownloader::MergeParts(const std::vector<PartFile>& parts, const std::string& targetPath,
                                  Utils::Md5Stream* digest) {
    UTILS_INVARIANT(!parts.empty());
    // Every part must hold exactly its range, or the target would be short or shifted: only the MD5,
    // if the URL has one, could catch that.
    std::error_code error;
    const auto firstSize = std::filesystem::file_size(parts.front().path, error);
    // Appending to the first part file makes it the whole file, ready to be moved onto the target.
    File first(fopen(parts.front().path.c_str(), "ab+"));
    // For example, a first part planned at 10485760 bytes but holding 10485000 fails here before
    // anything is appended.
    if (!first || error || static_cast<int64_t>(firstSize) != parts.front().size)
        return kMergeFirstPartUnopened;
    for (size_t i = 1; i < parts.size(); ++i) {
        File part(fopen(parts[i].path.c_str(), "rb+"));
        int64_t copied = 0;
        bool writeFailed = false;
        if (part) {
            char block[kMergeBlock];
            size_t read;
            // A short fwrite stops the copy; `copied` then falls short and the part counts as not
            // copied.
            while (!writeFailed && (read = fread(block, 1, sizeof block, part.get())) > 0) {
                size_t written = fwrite(block, 1, read, first.get());
                if (digest)
                    digest->Add(block, written);
                copied += static_cast<int64_t>(written);
                writeFailed = written != read;
            }
        }
        UTILS_LOG(L"partPath::%ls\r\n", Platform::FromNativeText(parts[i].path).c_str());
        if (!part || writeFailed || ferror(part.get()) || copied != parts[i].size)
            return kMergePartNotCopied;
    }
    // Closing the first file before the move makes every appended byte reach it and lets a failed
    // close be seen.
    if (fclose(first.release()) != 0)
        return kMergePartNotCopied;
    if (!Platform::MoveFileOnto(Platform::FromNativeText(parts.front().path),
                                Platform::FromNativeText(targetPath)))
        return kMergeRenameFailed;
    return 0;
}

int CMTCurlDownloader::progressHook(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* downloader = static_cast<CMTCurlDownloader*>(self);
    // A nonzero return makes libcurl abort the transfer, so a stop also reaches workers through
    // this hook.
    if (downloader->m_Lifecycle.Stopped())
        return 1;
    // Both workers call this hook; the lock keeps them from reporting together and guards the time
    // and percent fields.
    std::lock_guard lock(downloader->m_ProgressLock);
    const int64_t now = std::time(nullptr);
    // At most one check per wall-clock second, across all parts.
    if (now - downloader->m_LastProgressTime < 1)
        return 0;
    downloader->m_LastProgressTime = now;
    double percent = 0.0;
    if (downloader->m_Length >= kMinimumLength) {
        for (const auto& part : downloader->m_Parts) {
            const int64_t received = part->m_Received;
            if (received > 0)
                percent += static_cast<double>(received) * 100.0 / static_cast<double>(downloader->m_Length);
        }
        if (percent > 100.0)
            return 0;
    }
    // A report goes out only when progress has risen by a whole point since the last one, so a
    // drop or a small gain is silent.
    if (percent - downloader->m_LastPercent >= 1.0) {
        downloader->m_LastPercent = percent;
        downloader->m_Lifecycle.Report(DL_CODE_PROGRESS, percent / 100.0, L"");
    }
    return 0;
}

void CMTCurlDownloader::removePartFiles() const {
    // Both possible part paths are removed whatever the current plan holds, since a later plan may
    // have fewer parts.
    for (int i = 0; i < kMaxParts; ++i)
        std::remove(partPath(i).c_str());
}

std::string CMTCurlDownloader::partPath(int index) const {
    return Platform::NativeText(m_TargetPath) + "_" + std::to_string(index);
}
