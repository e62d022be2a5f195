#include "platform/FolderAccess.h"

#include "platform/windows/WideText.h"

#include <windows.h>

namespace Platform {

FolderProbe ProbeFolderWrite(const std::wstring& folder) {
    wchar_t probe[MAX_PATH];
    // Makes a file of a new name in the folder, or fails with the system's reason.
    if (GetTempFileNameW(WindowsText::WithBackslashes(folder).c_str(), L"tvc", 0, probe) != 0) {
        DeleteFileW(probe);
        return {FolderWrite::Allowed, 0};
    }
    const DWORD error = GetLastError();
    const bool denied = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
    return {denied ? FolderWrite::Denied : FolderWrite::Unknown, static_cast<int>(error)};
}

} // namespace Platform
