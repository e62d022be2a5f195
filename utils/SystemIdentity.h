#pragma once

#include <string>

namespace Utils {

// The operating system's family ("Windows", "Linux") and the name of its version that the download
// route is chosen by: on Windows a name such as "XP", "7" or "10", on Linux the distribution's name
// and version, for example "Debian GNU/Linux 12".
void GetOsVersionName(std::wstring& family, std::wstring& name);

// The same family, with the version as usage reports name it ("$os_version" and the user agent): on
// Windows the finer names that tell 32- from 64-bit systems and Windows 11 from 10, on Linux the name
// above.
void GetReportedOsVersion(std::wstring& family, std::wstring& version);

bool Is64BitSystem();

// The system's part of a browser-style user agent, after the system's name and version: "X11; x86_64"
// on Linux, "Win64" or "Win32" on Windows.
std::wstring UserAgentSystemPart();

// The machine's hardware name as the kernel reports it ("x86_64", "aarch64"); empty when unknown.
std::wstring MachineName();

} // namespace Utils
