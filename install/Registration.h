#pragma once

#include <cstdint>
#include <functional>
#include <string>

// How the package wants its product started after installation.
inline constexpr int32_t kNonStartup = 0;
inline constexpr int32_t kAutoStartup = 1;
inline constexpr int32_t kUserStartup = 2;

// What the package told about the installation (events 3000 to 3008), kept for after success.
struct PostInstallValues {
    std::wstring InstallDir{}; // the chosen directory until the package names its own
    std::wstring ProductExecutable{};
    std::wstring RegisteredUninstaller{};
    std::wstring StartPage{};
    int32_t StartupStyle = kNonStartup;
    uint32_t TopShowDelay = 3000; // milliseconds until the finished window comes to the front
    // Milliseconds until the finished window closes itself; the default is beyond any timer's reach.
    uint32_t FinishCloseDelay = 4294967295u;

    // Keeps the value of one install-fact event; false for events that leave the values alone. A
    // value from an earlier attempt stays until the package sends the same event again.
    bool Apply(int32_t code, double value, const std::wstring& text);
};

// Writes the hand-over file "set.ini" into `installDir` ([Install] APPStore, AppName, a new DeviceID
// each time, and QXAnalyticsIni when the analytics data folder exists or can be made) and stamps
// [Init] UpdateTime in that folder's QXAnalytics.ini. Returns the file that could not be written;
// empty when all were. Nothing is written for a directory that is not an absolute path without ".."
// steps: its hand-over file counts as not written.
std::wstring WriteHandOverFiles(const std::wstring& installDir, const std::wstring& installerFileName);
// The same, naming the running installer.
std::wstring WriteHandOverFiles(const std::wstring& installDir);

// Records the installation for later installers: InstallPath always, UnInstallEp only when the
// uninstaller file is there (an earlier value is removed otherwise). Returns the registry key when a
// value could not be written; empty when all were. Paths that are not absolute or have ".." steps are
// never recorded: such a directory is returned as what could not be recorded, such an uninstaller is
// left out.
std::wstring RegisterInstallation(const PostInstallValues& values);

// Takes back the record of an installation whose uninstaller has removed it, so that no later run
// offers to open or uninstall a product that is gone. True when nothing is recorded afterwards.
bool ForgetInstallation();

// Opens the start page when there is one (more than 5 characters) and starts the product when its
// executable exists at an absolute path without ".." steps, after `pumpMessages` (may be empty) has let the
// window catch up. True when the product was started.
bool StartProduct(const PostInstallValues& values, const std::function<void()>& pumpMessages);
