#include "download/WinDownloader.h"

#include "download/RequestRoute.h"
#include "platform/TextCodec.h"
#include "platform/UrlDownload.h"
#include "utils/DebugLog.h"
#include "utils/TextConversion.h"

namespace {

constexpr int kAttempts = 3;
constexpr std::chrono::milliseconds kRetryPause{1000};

// The proxy's part in a failed download. The system's download goes the way the system's settings
// say, as our lookup does; through a proxy the only connection made is to the proxy.
Platform::ProxyFailure proxyFailureOf(uint32_t result, const Platform::ProxyRoute& route) {
    if (result == Platform::kDownloadProxyRefused)
        return Platform::ProxyFailure::Refused;
    if (result == Platform::kDownloadCannotConnect && !route.Direct())
        return Platform::ProxyFailure::Unreachable;
    return Platform::ProxyFailure::None;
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
    std::wstring url = m_Url.starts_with(L"file:///") ? m_Url : Utils::UrlEncode(m_Url);
    auto progress = [this](uint64_t now, uint64_t total) {
        return !m_Lifecycle.Stopped() && m_BindCallback.OnProgress(now, total) == CBindCallback::kContinue;
    };
    const Platform::ProxyRoute route = RequestRoute::Choose(Platform::ToUtf8(url));
    uint32_t result = Platform::kDownloadFailure;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        result = Platform::DownloadUrlToFile(url, m_TargetPath, progress,
                                             [this] { return m_Lifecycle.Stopped(); });
        // A proxy that refused every way of signing in refuses the next attempt too.
        if (result == Platform::kDownloadOk || result == Platform::kDownloadProxyRefused)
            break;
        if (!m_Lifecycle.Pause(kRetryPause))
            return;
    }
    if (result == Platform::kDownloadOk)
        m_Lifecycle.Report(DL_CODE_SUCCESS, 0.0, kTextUrlDownload);
    else
        m_Lifecycle.Report(DL_CODE_FAIL, static_cast<int32_t>(result),
                           FailureText(proxyFailureOf(result, route), kTextUrlDownload));
}
