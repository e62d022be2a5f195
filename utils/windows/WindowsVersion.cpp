#include "utils/windows/WindowsVersion.h"

#include <windows.h>

namespace Utils {
namespace {

using VersionNumbersQuery = void(WINAPI*)(DWORD* major, DWORD* minor, DWORD* build);

// Versions no table names: their numbers, or "XP-" for anything older than Windows 2000.
std::wstring unnamedVersion(const WindowsVersion& version) {
    if (version.major <= 4)
        return L"XP-";
    return std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
           std::to_wstring(version.build);
}

} // namespace

WindowsVersion RunningWindowsVersion() {
    // ntdll answers with the system's own numbers, where the documented queries answer with the
    // newest version the program's manifest declares it knows. Systems without the query (and
    // ntdll is in every process) read as the oldest.
    WindowsVersion version;
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto query = ntdll ? reinterpret_cast<VersionNumbersQuery>(
                             reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")))
                       : nullptr;
    if (!query)
        return version;
    DWORD major = 0, minor = 0, build = 0;
    query(&major, &minor, &build);
    version.major = major;
    version.minor = minor;
    version.build = build & 0xFFFF; // the high bits mark the kind of build, not its number
    version.secondReleaseServer = major == 5 && minor == 2 && GetSystemMetrics(SM_SERVERR2) != 0;
    return version;
}

std::wstring VersionName(const WindowsVersion& version) {
    switch (version.major) {
    case 5:
        switch (version.minor) {
        case 0:
            return L"2K";
        case 1:
            return L"XP";
        case 2:
            return version.secondReleaseServer ? L"Server 2003 R2" : L"Server 2003";
        default:
            return L"XP+";
        }
    case 6:
        switch (version.minor) {
        case 0:
            return L"Vista";
        case 1:
            return L"7";
        case 2:
            return L"8";
        case 3:
            return L"8.1";
        default:
            return L"8.1+";
        }
    case 10:
        return version.minor == 0 ? L"10" : L"10+";
    default:
        return unnamedVersion(version);
    }
}

std::wstring ReportedVersionName(const WindowsVersion& version, bool is64Bit) {
    // The reports name a version as the route does, apart from the systems' width where the route does
    // not care (XP64, Vista64, 7-32, 8-32) and Windows 11, which still calls itself 10.0; its builds
    // start at 22000.
    if (version.major == 5 && version.minor == 2 && is64Bit)
        return L"XP64";
    if (version.major == 6 && version.minor == 0)
        return is64Bit ? L"Vista64" : L"Vista";
    if (version.major == 6 && (version.minor == 1 || version.minor == 2))
        return VersionName(version) + (is64Bit ? L"" : L"-32");
    if (version.major == 10)
        return version.minor != 0 ? L"11+" : version.build >= 22000 ? L"11" : L"10";
    return VersionName(version);
}

} // namespace Utils
