/*
 * Describes the running system for reports and user agents. The family is always Windows, version
 * names come from the version helpers, and bitness and processor architecture are read from the
 * system.
 */
#include "utils/SystemIdentity.h"

#include "utils/windows/WindowsVersion.h"

#include <windows.h>

namespace Utils {

void GetOsVersionName(std::wstring& family, std::wstring& name) {
    family = L"Windows";
    name = VersionName(RunningWindowsVersion());
}

void GetReportedOsVersion(std::wstring& family, std::wstring& version) {
    family = L"Windows";
    version = ReportedVersionName(RunningWindowsVersion(), Is64BitSystem());
}

bool Is64BitSystem() {
    // A 64-bit build can only run on a 64-bit system.
    if (sizeof(void*) == 8)
        return true;
    // A 32-bit program learns of a 64-bit system from the emulation it runs in.
    BOOL emulated = FALSE;
    // If IsWow64Process fails, the system counts as 32-bit.
    return IsWow64Process(GetCurrentProcess(), &emulated) && emulated;
}

std::wstring UserAgentSystemPart() {
    return Is64BitSystem() ? L"Win64" : L"Win32";
}

std::wstring MachineName() {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
        return L"x64";
    case PROCESSOR_ARCHITECTURE_ARM64:
        return L"arm64";
    case PROCESSOR_ARCHITECTURE_INTEL:
        return L"x86";
    default:
        // Any other architecture gives an empty name.
        return {};
    }
}

} // namespace Utils
