#include "utils/Executable.h"

#include "utils/DebugLog.h"

#include <windows.h>

namespace Utils {

// Any regular file runs on Windows; there is no mode to set.
bool MakeExecutable(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool CopyProgram(const std::wstring& source, const std::wstring& target) {
    DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES &&
        (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        UTILS_LOG(L"%ls is not a file of ours; not replaced\r\n", target.c_str());
        return false;
    }
    // The copy is made beside the target and moved over it whole, so that a half-copied program is
    // never started.
    const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    if (CopyFileW(source.c_str(), temporary.c_str(), FALSE) &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

} // namespace Utils
