#pragma once

#include <string>

namespace Utils {

// The operating system's family ("Linux") and its name with version, for example "Debian GNU/Linux 12".
void GetOsVersionName(std::wstring& family, std::wstring& name);

bool Is64BitSystem();

// The system's part of a browser-style user agent, after the system's name and version: "X11; x86_64"
// on Linux, "Win64" or "Win32" on Windows.
std::wstring UserAgentSystemPart();

// The machine's hardware name as the kernel reports it ("x86_64", "aarch64"); empty when unknown.
std::wstring MachineName();

} // namespace Utils
