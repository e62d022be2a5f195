#include "platform/ProxyLookup.h"

#include "platform/ProxyRules.h"
#include "platform/TextCodec.h"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <optional>

namespace Platform {
namespace {

// Finding and reading a configuration script waits this long at most for each step.
constexpr int kScriptWaitMilliseconds = 5000;

// Automatic detection is on by default, and most networks offer no script: once it has found none,
// the rest of the run does not search again before every request.
std::atomic<bool> detectionFoundNothing{false};

// The strings the system's proxy functions hand out are ours to free with GlobalFree.
struct GlobalText {
    wchar_t* text = nullptr;
    ~GlobalText() {
        if (text)
            GlobalFree(text);
    }
    std::string Utf8() const { return text ? ToUtf8(text) : std::string(); }
};

struct InternetSettings {
    BOOL autoDetect = FALSE;
    GlobalText scriptUrl;
    GlobalText proxy;
    GlobalText bypass;
};

// One lookup session for the run: the system keeps a script it has fetched with the session that
// fetched it, so later requests neither fetch nor compile it again. It lives as long as the process;
// null when it cannot be opened.
HINTERNET lookupSession() {
    static const HINTERNET session = [] {
        HINTERNET opened = WinHttpOpen(L"Tovaclip", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0);
        if (opened)
            WinHttpSetTimeouts(opened, kScriptWaitMilliseconds, kScriptWaitMilliseconds,
                               kScriptWaitMilliseconds, kScriptWaitMilliseconds);
        return opened;
    }();
    return session;
}

// What the user's Internet settings (the system's Internet options) say; false when they cannot be read.
bool readSettings(InternetSettings& settings) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config))
        return false;
    settings.autoDetect = config.fAutoDetect;
    settings.scriptUrl.text = config.lpszAutoConfigUrl;
    settings.proxy.text = config.lpszProxy;
    settings.bypass.text = config.lpszProxyBypass;
    return true;
}

// The configuration script's answer for `url`, the script given by its address or found by automatic
// detection; nothing when there is no script or it gives no answer.
std::optional<ProxyRoute> scriptRoute(const std::string& url, const InternetSettings& settings) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    const bool detecting = settings.autoDetect && !detectionFoundNothing;
    if (detecting) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (settings.scriptUrl.text) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = settings.scriptUrl.text;
    }
    if (options.dwFlags == 0)
        return std::nullopt;
    options.fAutoLogonIfChallenged = TRUE;
    const HINTERNET session = lookupSession();
    if (!session)
        return std::nullopt;
    WINHTTP_PROXY_INFO answer{};
    const std::wstring wideUrl = FromUtf8(url);
    if (!WinHttpGetProxyForUrl(session, wideUrl.c_str(), &options, &answer)) {
        if (detecting && !settings.scriptUrl.text && GetLastError() == ERROR_WINHTTP_AUTODETECTION_FAILED)
            detectionFoundNothing = true;
        return std::nullopt;
    }
    GlobalText proxy{answer.lpszProxy};
    GlobalText bypass{answer.lpszProxyBypass};
    if (answer.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY)
        return ProxyRoute{{}, ProxySource::Script};
    return ProxyRoute{FirstProxyOfList(proxy.Utf8()), ProxySource::Script};
}

} // namespace

ProxyRoute ProxyForUrl(const std::string& url) {
    InternetSettings settings;
    if (!readSettings(settings))
        return {};
    if (settings.autoDetect || settings.scriptUrl.text) {
        if (std::optional<ProxyRoute> route = scriptRoute(url, settings))
            return *route;
    }
    if (!settings.proxy.text)
        return {};
    const AddressParts address = SplitAddress(url);
    if (BypassedBySettingList(settings.bypass.Utf8(), address))
        return {{}, ProxySource::SystemSetting};
    std::string proxy = ProxyFromSettingList(settings.proxy.Utf8(), address.scheme);
    return proxy.empty() ? ProxyRoute{{}, ProxySource::SystemSetting}
                         : ProxyRoute{proxy, ProxySource::SystemSetting};
}

} // namespace Platform
