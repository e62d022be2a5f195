#include "tests/support/TestSupport.h"

#include <windows.h>

#include <stdexcept>

namespace TestSupport {

// A fresh folder in the temporary path, which the test program's start made private to it.
TempDir::TempDir() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary path");
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate = std::filesystem::path(std::wstring(base, length)) /
                                                (L"t." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                                 std::to_wstring(GetTickCount() + attempt));
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            m_Path = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("no temporary folder");
}

} // namespace TestSupport
