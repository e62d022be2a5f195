#include "utils/SystemIdentity.h"

#include <windows.h>

namespace Utils {
namespace {

using VersionQuery = LONG(WINAPI*)(OSVERSIONINFOW*);

// The system's own version numbers: RtlGetVersion tells the truth, where GetVersionEx reports the
// version the program's manifest claims to know.
OSVERSIONINFOW systemVersion() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto query =
        ntdll
            ? reinterpret_cast<VersionQuery>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
    if (!query || query(&version) != 0)
        version = {};
    return version;
}

} // namespace

void GetOsVersionName(std::wstring& family, std::wstring& name) {
    family = L"Windows";
    const OSVERSIONINFOW version = systemVersion();
    name = L"Windows " + std::to_wstring(version.dwMajorVersion) + L"." +
           std::to_wstring(version.dwMinorVersion) + L"." + std::to_wstring(version.dwBuildNumber);
}

bool Is64BitSystem() {
    if (sizeof(void*) == 8)
        return true;
    // A 32-bit program learns of a 64-bit system from the emulation it runs in.
    BOOL emulated = FALSE;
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
        return {};
    }
}

} // namespace Utils
