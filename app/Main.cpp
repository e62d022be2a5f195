// The installer's process entry: start-up in a fixed order, the installer's work, and shutdown in
// the reverse order.
#include "analytics/tracker/InstallerReports.h"
#include "app/ConsoleView.h"
#include "app/WindowedRun.h"
#include "config/InstallerConfig.h"
#include "config/Reporting.h"
#include "install/InstallTexts.h"
#include "platform/CrashHandler.h"
#include "platform/KnownFolders.h"
#include "platform/LibrarySearch.h"
#include "platform/PrimaryScreen.h"
#include "utils/NamedMutex.h"

#include <clocale>
#include <curl/curl.h>

namespace {

constexpr int kExitAnotherInstance = -1;

} // namespace

int main() {
    // Before anything loads a library: none may come from the current or the program's folder.
    Platform::RestrictLibrarySearch();
    std::setlocale(LC_CTYPE, "");
    // Start-up fills in its own copy of the settings (defaults and the settings file so far) and
    // publishes it once the command line is applied.
    InstallerConfig config = InstallerConfig::Instance();

    Platform::InstallCrashHandler(ReportCrash);

    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        config.m_HttpReady = false;
        ReportTask(kTaskHttpUnavailable, L"", 0.0); // no tracker yet: goes nowhere
    }

    Utils::NamedMutex instance(L"Installer_" + config.m_ProductKey);
    instance.Acquire();
    if (!instance.Held())
        return kExitAnotherInstance;

    // The tracker starts before the command line can change the analytics switch; it needs its
    // collector, so that one option is read now.
    config.ApplyAnalyticsUrlOption(Platform::ProcessArguments());
    if (config.m_IsEnableAppAnalytics)
        quxin::tracking::StartInstallerTracker(config, Platform::PrimaryScreenSize());

    config.ApplyCommandLine();
    InstallerConfig::Publish(config);

    // The installer's window takes over here; the silent run needs none. Either is over, its pipeline
    // workers included, before the HTTP library is cleaned up below.
    int exitCode = config.m_Silent ? RunSilentInstall() : RunWindowedInstall();

    // Shutdown: the tracker's release (its last delivery) comes first, then the HTTP library, then
    // the lock.
    if (config.m_IsEnableAppAnalytics)
        quxin::tracking::ReleaseInstallerTracker();
    curl_global_cleanup();
    instance.Release();
    return exitCode;
}
