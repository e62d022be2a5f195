#pragma once

#include <string>

// The route name that replaces "${ROUTE}" in a download address: the download server keeps one
// package for old systems, and for some products one for 64-bit systems.
// `osVersionName` is Utils::GetOsVersionName's name of the system: every name with "XP" in it ("XP-",
// "XP", "XP+") takes "download_silent_xp".
std::wstring DownloadRoute(const std::wstring& osVersionName, bool is64BitSystem);
