#pragma once

#include "analytics/tracker/TrackerConfig.h"
#include "config/Reporting.h"
#include "platform/Geometry.h"

#include <memory>

class InstallerConfig;

namespace quxin::tracking {

class UsageTrackerWrapper;

// The installer's reports as tracker events: a task, a click, the progress view and the crash, each
// labelled with the installer's test group ("AB"), declared for its own event type.
class InstallerReports : public ReportSink {
public:
    // `abGroup` labels every report; the crash reports are prepared now, since a crash handler cannot
    // build them. A group that is not a valid label drops the reports rather than send them unlabelled.
    InstallerReports(std::shared_ptr<UsageTrackerWrapper> tracker, const std::wstring& abGroup);

    void Task(const std::wstring& name, const std::wstring& reason, double elapsed) override;
    void Click(const std::wstring& name) override;
    void View() override;
    // Leaves the task "崩溃退出" and the crash event, with everything still queued, in the staging file
    // for the next run: nothing is sent from a crashing process.
    void Crash() override;

    UsageTrackerWrapper& tracker() { return *m_Tracker; }

private:
    std::shared_ptr<UsageTrackerWrapper> m_Tracker;
    std::wstring m_AbGroup;
};

// The tracker's start values from the installer's settings and the primary screen (empty without a
// display).
TrackerConfig InstallerTrackerConfig(const InstallerConfig& config, Platform::Size screen = {});
// Creates the tracker and puts it in the process-wide slot the four reporting functions use; a tracker
// already there is released first.
void StartInstallerTracker(const InstallerConfig& config, Platform::Size screen = {});
// Empties the slot; the tracker makes its last delivery when the last report using it has ended.
void ReleaseInstallerTracker();

} // namespace quxin::tracking
