#pragma once

#include <cstdint>
#include <string>

namespace Utils {

// The version numbers Windows reports of itself, not the ones a compatibility layer shows a program
// that declares no newer system: major, minor and the low 16 bits of the build.
struct WindowsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    bool secondReleaseServer = false; // Server 2003 R2 (only looked at for 5.2)
};

// All zero when the system's version query cannot be reached.
WindowsVersion RunningWindowsVersion();

// The name the download route is chosen by: "XP-", "2K", "XP", "Server 2003", "Server 2003 R2", "XP+",
// "Vista", "7", "8", "8.1", "8.1+", "10", "10+", else "major.minor.build".
std::wstring VersionName(const WindowsVersion& version);

// The name usage reports give the version: like VersionName, but telling 32- from 64-bit systems
// ("XP64", "Vista64", "7-32", "8-32") and Windows 11 from 10 ("11" from build 22000, "11+" after 10.0).
std::wstring ReportedVersionName(const WindowsVersion& version, bool is64Bit);

} // namespace Utils
