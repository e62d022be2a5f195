#include "download/WinDownloader.h"

#include "download/DownloadFault.h"
#include "download/RequestRoute.h"
#include "platform/TextCodec.h"
#include "platform/UrlDownload.h"
#include "utils/DebugLog.h"
#include "utils/TextConversion.h"

namespace {

constexpr int kAttempts = 3;
constexpr std::chrono::milliseconds kRetryPause{1000};

// What a failed download says of its cause. The system's download goes the way the system's settings
// say, as our lookup does; through a proxy the only connection made is to the proxy.
DownloadFault faultOf(uint32_t result, const Platform::ProxyRoute& route) {
    switch (result) {
    case Platform::kDownloadProxyRefused:
        return DownloadFault::ProxyRefused;
    case Platform::kDownloadRedirectFailed:
        return DownloadFault::RedirectRefused;
    case Platform::kDownloadInvalidUrl:
        return DownloadFault::BadAddress;
    case Platform::kDownloadCannotConnect:
        return route.Direct() ? DownloadFault::None : DownloadFault::ProxyUnreachable;
    default:
        return DownloadFault::None;
    }
}

} // namespace

uint32_t CWinDownloader::CBindCallback::OnProgress(uint64_t progress, uint64_t maximum) {
    if (m_Abort)
        return kAbort;
    if (maximum == 0)
        return kContinue;
    m_Callback(DL_CODE_PROGRESS,
               static_cast<double>(static_cast<uint32_t>(progress)) /
                   static_cast<double>(static_cast<uint32_t>(maximum)),
               L"");
    return kContinue;
}

void CWinDownloader::CBindCallback::SetCallback(ReportCallback callback) {
    m_Callback = std::move(callback);
}

CWinDownloader::CWinDownloader(ReportCallback callback, std::wstring url, std::wstring targetPath)
    : m_TargetPath(std::move(targetPath)), m_Url(std::move(url)),
      m_Lifecycle(std::move(callback), kTextUrlDownload, [this] { downloadThreadFun(); }) {
    // Progress goes the way of every report, so that none follows the stop.
    m_BindCallback.SetCallback(
        [this](int32_t code, double value, const wchar_t* text) { m_Lifecycle.Report(code, value, text); });
}

CWinDownloader::~CWinDownloader() {
    m_BindCallback.Abort();
    m_Lifecycle.Stop();
}

void CWinDownloader::Start() {
    m_Lifecycle.Start();
}

void CWinDownloader::downloadThreadFun() {
    m_Lifecycle.Report(DL_CODE_START, 1.0, L"");
    const std::wstring url = Utils::UrlEncode(m_Url);
    if (const PlaceCheck place = CheckDownloadPlace(Platform::ToUtf8(url), m_TargetPath, {});
        place.fault != DownloadFault::None) {
        m_Lifecycle.Report(DL_CODE_FAIL, place.systemError, FailureText(place.fault, kTextUrlDownload));
        return;
    }
    auto progress = [this](uint64_t now, uint64_t total) {
        return !m_Lifecycle.Stopped() && m_BindCallback.OnProgress(now, total) == CBindCallback::kContinue;
    };
    const Platform::ProxyRoute route = RequestRoute::Choose(Platform::ToUtf8(url));
    uint32_t result = Platform::kDownloadFailure;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        result = Platform::DownloadUrlToFile(url, m_TargetPath, progress,
                                             [this] { return m_Lifecycle.Stopped(); });
        // A proxy that refused every way of signing in refuses the next attempt too, and a redirect
        // that was refused is refused again.
        if (result == Platform::kDownloadOk || EndsAtOnce(faultOf(result, route)))
            break;
        if (!m_Lifecycle.Pause(kRetryPause))
            return;
    }
    if (result == Platform::kDownloadOk)
        m_Lifecycle.Report(DL_CODE_SUCCESS, 0.0, kTextUrlDownload);
    else
        m_Lifecycle.Report(DL_CODE_FAIL, static_cast<int32_t>(result),
                           FailureText(faultOf(result, route), kTextUrlDownload));
}
