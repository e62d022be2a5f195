/*
 * Turns the installer's task, click, view and crash reports into tracker events labelled with the
 * installer's test group, and manages the process-wide slot that holds them. Task, Click and View
 * build their context and event inside dropOnFailure, so an exception ends only that report.
 * StartInstallerTracker empties the slot before creating a tracker, and the constructor prepares
 * the crash events ahead of any crash handler.
 */
#include "analytics/tracker/InstallerReports.h"

#include "analytics/tracker/UsageTrackerWrapper.h"
#include "config/InstallerConfig.h"
#include "platform/TextCodec.h"

namespace quxin::tracking {
namespace {

constexpr char kCrashTask[] = "崩溃退出";
constexpr char kCrashReason[] = "崩溃";
constexpr char kProgressView[] = "安装中";

// The test-group label declared for one event type; none when the group is empty. Throws QxException
// for an invalid label.
QxContextProperties contextFor(QxEventType eventType, const std::wstring& abGroup) {
    QxContextProperties context;
    std::string value = Platform::ToUtf8(abGroup);
    // The label is set only for the event type it is asked for, and only when isValidABValue
    // accepts it; otherwise the context is returned without one.
    if (QxContextProperties::isValidABValue(value))
        context.setProperty({static_cast<int>(eventType)}, value);
    return context;
}

QxEventTask taskEvent(const std::wstring& name, const std::wstring& reason, double elapsed) {
    QxEventTask task;
    task.name = Platform::ToUtf8(name);
    task.reason = Platform::ToUtf8(reason);
    // Elapsed time is narrowed to float, and every task is reported as a success whatever its
    // reason.
    task.elapsed = std::make_shared<float>(static_cast<float>(elapsed));
    task.result = std::make_shared<QxResult>(QxResult::Success);
    return task;
}

// A report that cannot be made is dropped: it must never disturb the installer.
template <typename Report> void dropOnFailure(Report&& report) {
    // catch (...) swallows every exception, so a failing report leaves no trace and the installer
    // goes on.
    try {
        report();
    } catch (...) {
    }
}

} // namespace

InstallerReports::InstallerReports(std::shared_ptr<UsageTrackerWrapper> tracker, const std::wstring& abGroup)
    : m_Tracker(std::move(tracker)), m_AbGroup(abGroup) {
    dropOnFailure([&] {
        QxContextProperties context = contextFor(QxEventType::Task, m_AbGroup);
        // The crash task has an empty reason and 0 elapsed; it is handed over now so that Crash
        // only has to persist what was built here.
        m_Tracker->prepareCrashReports(taskEvent(Platform::FromUtf8(kCrashTask), L"", 0.0), context,
                                       kCrashReason);
    });
}

void InstallerReports::Task(const std::wstring& name, const std::wstring& reason, double elapsed) {
    dropOnFailure([&] {
        QxContextProperties context = contextFor(QxEventType::Task, m_AbGroup);
        m_Tracker->trackTask(taskEvent(name, reason, elapsed), context);
    });
}

void InstallerReports::Click(const std::wstring& name) {
    dropOnFailure([&] {
        QxContextProperties context = contextFor(QxEventType::Click, m_AbGroup);
        QxEventClick click;
        click.name = Platform::ToUtf8(name);
        click.clickType = QxClickType::Button;
        m_Tracker->trackClick(click, context);
    });
}

void InstallerReports::View() {
    dropOnFailure([&] {
        QxContextProperties context = contextFor(QxEventType::View, m_AbGroup);
        QxEventView view;
        // The view is always the progress view; no name comes from the caller.
        view.name = kProgressView;
        m_Tracker->trackView(view, context);
    });
}

void InstallerReports::Crash() {
    m_Tracker->persistCrashReports();
}

TrackerConfig InstallerTrackerConfig(const InstallerConfig& config, Platform::Size screen) {
    TrackerConfig tracker;
    // The app name joins the product key and its download-name suffix before conversion; the
    // executable's name goes into appStore.
    tracker.appName = Platform::ToUtf8(config.m_ProductKey + config.m_DlAppNameSuffix);
    tracker.appVersion = Platform::ToUtf8(config.m_AppVersion);
    tracker.appStore = Platform::ToUtf8(config.m_ExeName);
    tracker.dlAppId = Platform::ToUtf8(config.m_ProductKey);
    tracker.dlAppVersion = Platform::ToUtf8(config.m_DlAppVersion);
    tracker.edition = TrackerConfig::kEditionChina;
    tracker.serverUrl = Platform::ToUtf8(config.m_AnalyticsUrl);
    tracker.screenWidth = screen.width;
    tracker.screenHeight = screen.height;
    return tracker;
}

void StartInstallerTracker(const InstallerConfig& config, Platform::Size screen) {
    // Released before the next one starts: the SDK exists once per process and belongs to one tracker.
    SetReportSink(nullptr);
    auto tracker = InstallerTrackerConfig(config, screen).createTracker();
    SetReportSink(std::make_shared<InstallerReports>(std::move(tracker), config.m_AbGroup));
}

void ReleaseInstallerTracker() {
    SetReportSink(nullptr);
}

} // namespace quxin::tracking
