#include "download/CurlDownloader.h"

#include "download/DownloadFault.h"
#include "download/IntegrityCheck.h"
#include "download/RetryBudget.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"
#include "utils/Integrity.h"

#include <cstdio>

namespace {

constexpr std::chrono::milliseconds kRetryPause{500};

} // namespace

CCurlDownloader::CCurlDownloader(ReportCallback callback, std::wstring url, std::wstring targetPath)
    : m_TargetPath(std::move(targetPath)), m_Url(std::move(url)), m_Client(m_Url, m_TargetPath),
      m_Lifecycle(std::move(callback), kTextLibCurl, [this] { dlThreadFun(); }) {
    m_Client.SetProgressHook(
        [this](double speed, double unused, double percent) { ReportProgress(speed, unused, percent); });
    m_Client.SetStopCheck([this] { return m_Lifecycle.Stopped(); });
    std::remove(Platform::NativeText(m_Client.PartPath()).c_str());
}

CCurlDownloader::~CCurlDownloader() {
    m_Lifecycle.Stop();
}

void CCurlDownloader::Start() {
    m_Lifecycle.Start();
}

void CCurlDownloader::dlThreadFun() {
    m_Lifecycle.Report(DL_CODE_START, 1.0, L"");
    if (const PlaceCheck place = CheckDownloadPlace(CurlUrlText(m_Url), m_TargetPath, {m_Client.PartPath()});
        place.fault != DownloadFault::None) {
        m_Lifecycle.Report(DL_CODE_FAIL, place.systemError, FailureText(place.fault, kTextLibCurl));
        return;
    }
    RetryBudget budget;
    int result = m_Client.Start();
    while (result != 0) {
        budget.Charge(result);
        // A proxy that refused every way of signing in refuses the next attempt too, and a redirect
        // that was refused is refused again.
        const DownloadFault fault = m_Client.Fault();
        if (!budget.Available() || EndsAtOnce(fault)) {
            m_Lifecycle.Report(DL_CODE_FAIL, result, FailureText(fault, kTextLibCurl));
            return;
        }
        UTILS_LOG(L"CurlDownLoader Code=%d\r\n", result);
        if (!m_Lifecycle.Pause(kRetryPause))
            return;
        result = m_Client.Start();
    }
    // The digest was taken while the file was written; only a file that could not be followed that
    // way is read again.
    std::string digest = m_Client.Digest();
    if (digest.empty())
        digest = Utils::FileMd5(m_TargetPath);
    // A refused file stays at the target; the next run fetches it whole and replaces it.
    FinishWithIntegrity(m_Lifecycle, CheckIntegrity(m_Client.EffectiveUrl(), digest),
                        {L"curl获取url-md5失败", L"curl文件md5校验失败"}, [](bool) {});
}

void CCurlDownloader::ReportProgress(double speed, double, double percent) {
    // libcurl's speed is the average so far, so nothing is reported before data has arrived.
    if (speed > 0.0 && percent <= 100.0)
        m_Lifecycle.Report(DL_CODE_PROGRESS, percent / 100.0, L"");
}
