/*
 * Builds the installer's settings from built-in defaults, the settings file beside the executable,
 * and command-line options, in that order. Publish appends each finished copy to a process-wide
 * deque and points an atomic at it, and Instance reads that pointer without a lock once it is set.
 * Numbers go through NumberText, and a download address has its route placeholder filled in
 * whenever it is stored.
 */
#include "config/InstallerConfig.h"

#include "config/DownloadRoute.h"
#include "config/NumberText.h"
#include "platform/KnownFolders.h"
#include "platform/ProfileFile.h"
#include "utils/Folders.h"
#include "utils/SystemIdentity.h"
#include "utils/TextConversion.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

namespace {

constexpr size_t kValueBuffer = 260;

// Queries the system each time an address containing "${ROUTE}" is stored; only the version name
// is used, not the family.
std::wstring routeForThisSystem() {
    std::wstring family, name;
    Utils::GetOsVersionName(family, name);
    return DownloadRoute(name, Utils::Is64BitSystem());
}

// The download's share of the progress bar: a number from 0 to 1. Anything else would show
// percentages beyond the bar's range.
bool isShare(const NumberText::Result<double>& number) {
    return number.outcome == NumberText::Outcome::Number && number.value >= 0.0 && number.value <= 1.0;
}

} // namespace

InstallerConfig::InstallerConfig(const std::wstring& executablePath) {
    // Goes through SetDownloadUrl, so the default address gets the same route substitution as any
    // later one.
    SetDownloadUrl(kDefaultDownloadUrl);
    m_AnalyticsUrl = kDefaultAnalyticsUrl;
    m_ExeName = Platform::FileNameOf(executablePath);
    // Without a settings file in the executable's folder, every field keeps its default.
    std::wstring settings = Platform::DirectoryOf(executablePath) + L"/" + kSettingsFileName;
    if (Utils::FileExists(settings))
        readSettingsFile(settings);
}

namespace {

// Every snapshot ever published, so that none goes while a worker still reads it; start-up publishes
// one, tests a few.
std::mutex g_PublishedLock;
// A deque never moves its existing elements on push_back, so pointers handed out earlier stay
// valid.
std::deque<InstallerConfig>& published() {
    static std::deque<InstallerConfig> snapshots;
    return snapshots;
}
// Stored with release ordering, so a reader's acquire load sees a fully built snapshot.
std::atomic<const InstallerConfig*> g_Current{nullptr};

} // namespace

const InstallerConfig& InstallerConfig::Instance() {
    if (const InstallerConfig* current = g_Current.load(std::memory_order_acquire))
        return *current;
    // Two threads racing on the first call both reach the lock, but only the first builds the
    // snapshot; the second finds the pointer already set.
    std::lock_guard lock(g_PublishedLock);
    if (!g_Current.load(std::memory_order_relaxed)) {
        published().emplace_back(Platform::ExecutablePath());
        g_Current.store(&published().back(), std::memory_order_release);
    }
    return *g_Current.load(std::memory_order_relaxed);
}

void InstallerConfig::Publish(InstallerConfig config) {
    std::lock_guard lock(g_PublishedLock);
    published().push_back(std::move(config));
    // Nothing is ever removed, so memory grows by one snapshot per call.
    g_Current.store(&published().back(), std::memory_order_release);
}

void InstallerConfig::SetDownloadUrl(const std::wstring& url) {
    static constexpr wchar_t kRoute[] = L"${ROUTE}";
    // Every occurrence is replaced; an address without the placeholder is stored as it is, and the
    // system is not queried.
    m_DownloadUrl =
        url.find(kRoute) == std::wstring::npos ? url : Utils::ReplaceAll(url, kRoute, routeForThisSystem());
}

void InstallerConfig::readSettingsFile(const std::wstring& path) {
    auto text = [&](const wchar_t* key, const std::wstring& fallback) {
        return Platform::GetProfileString(kSettingsSection, key, fallback, path, kValueBuffer);
    };
    SetDownloadUrl(text(L"DownloadUrl", kDefaultDownloadUrl));
    // The current value is the fallback, so a missing key keeps the default of 1.
    m_DownloadType = Platform::GetProfileInt(kSettingsSection, L"DownloadType", m_DownloadType, path);
    // If the file exists but lacks the key, the fallback "true" turns this on, although the
    // built-in default is off; any text other than exactly "true" turns it off.
    m_IsCheckNet = text(L"IsCheckNet", L"true") == L"true";
    m_IsEnableAppAnalytics = text(L"IsEnableAppAnalytics", L"true") == L"true";
    m_DlAppNameSuffix = text(L"DlAppNameSuffix", L".downloader");
    m_DlAppVersion = text(L"m_DlAppVersion", L"");
    auto scale = NumberText::Decimal(text(L"DownloadScale", L"0.7"));
    // A missing key gives "0.7", so the share is 0.7. "abc" is NoNumber and stores 0. "1.5" or
    // "inf" keep the previous value.
    if (scale.outcome == NumberText::Outcome::NoNumber || isShare(scale))
        m_DownloadScale = scale.value; // text that is no number gives 0
    m_InstCmd = text(L"InstCmd", L"");
    m_AnalyticsUrl = text(L"AnalyticsUrl", kDefaultAnalyticsUrl);
}

void InstallerConfig::ApplyCommandLine() {
    ApplyArguments(Platform::ProcessArguments());
}

void InstallerConfig::ApplyAnalyticsUrlOption(const std::vector<std::wstring>& arguments) {
    static constexpr std::wstring_view kOption = L"-analyticsurl";
    // The scan stops at the first argument that is exactly "-analyticsurl" or is followed by '=';
    // "-analyticsurlx" is skipped and the scan goes on.
    for (const std::wstring& argument : arguments) {
        if (!argument.starts_with(kOption))
            continue;
        if (argument.size() == kOption.size()) {
            m_AnalyticsUrl.clear(); // the tracker falls back to its default collector
            return;
        }
        // "-analyticsurl=" leaves an empty address, the same as the bare option.
        if (argument[kOption.size()] == L'=') {
            m_AnalyticsUrl = argument.substr(kOption.size() + 1);
            return;
        }
    }
}

void InstallerConfig::ApplyArguments(const std::vector<std::wstring>& arguments) {
    // "-key=value" gives key and value; anything else is a key without value. The first one wins.
    std::map<std::wstring, std::wstring> options;
    // Keys are case-sensitive. The first '=' splits, so "-downloadurl=a=b" gives "a=b". The
    // program path becomes a key without a value.
    for (const std::wstring& argument : arguments) {
        size_t equals = argument.find(L'=');
        if (!argument.empty() && argument[0] == L'-' && equals != std::wstring::npos)
            options.emplace(argument.substr(0, equals), argument.substr(equals + 1));
        else
            options.emplace(argument, std::wstring());
    }
    auto option = [&](const wchar_t* name) -> const std::wstring* {
        auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    };
    // An integer that does not fit keeps the previous value; text without a number gives 0.
    auto integer = [](const std::wstring& value, int& field) {
        // "12abc" gives 12, "abc" gives 0, and "99999999999" leaves the field unchanged.
        auto number = NumberText::Integer(value);
        if (number.outcome != NumberText::Outcome::OutOfRange)
            field = number.value;
    };

    if (auto value = option(L"-downloadurl"))
        SetDownloadUrl(*value);
    if (auto value = option(L"-downloadtype"))
        integer(*value, m_DownloadType);
    if (auto value = option(L"-downloadscale")) {
        // Only a usable share replaces the one the settings gave.
        auto number = NumberText::Decimal(*value);
        // Unlike in the settings file, text without a number leaves the share unchanged instead of
        // setting it to 0.
        if (isShare(number))
            m_DownloadScale = number.value;
    }
    // A bare "-ischecknet" has an empty value, which turns the flag off.
    if (auto value = option(L"-ischecknet"))
        m_IsCheckNet = *value == L"true";
    if (auto value = option(L"-isenableappanalytics"))
        m_IsEnableAppAnalytics = *value == L"true";
    if (auto value = option(L"-dlappnamesuffix"))
        m_DlAppNameSuffix = *value;
    if (auto value = option(L"-dlappversion"))
        m_DlAppVersion = *value;
    if (auto value = option(L"-instcmd"))
        m_InstCmd = *value;
    if (auto value = option(L"-language"))
        integer(*value, m_LanguageIndex);
    if (auto value = option(L"-insnew"))
        m_InsNew = *value == L"true";
    if (auto value = option(L"-silent"))
        m_Silent = *value == L"true";
}
