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
    switch (version.major) {
    case 5:
        switch (version.minor) {
        case 0:
            return L"2K";
        case 1:
            return L"XP";
        case 2:
            if (is64Bit)
                return L"XP64";
            return version.secondReleaseServer ? L"Server 2003 R2" : L"Server 2003";
        default:
            return L"XP+";
        }
    case 6:
        switch (version.minor) {
        case 0:
            return is64Bit ? L"Vista64" : L"Vista";
        case 1:
            return is64Bit ? L"7" : L"7-32";
        case 2:
            return is64Bit ? L"8" : L"8-32";
        case 3:
            return L"8.1";
        default:
            return L"8.1+";
        }
    case 10:
        // Windows 11 still calls itself 10.0; its builds start at 22000.
        if (version.minor != 0)
            return L"11+";
        return version.build >= 22000 ? L"11" : L"10";
    default:
        return unnamedVersion(version);
    }
}

} // namespace Utils
