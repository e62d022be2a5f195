#include "utils/Executable.h"

#include "platform/RegularFile.h"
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
    // The uninstaller lies in a folder others may write: a link or a device in its place is not read.
    Platform::RegularFile from(source, Platform::FileOpening::Read);
    if (!from.IsOpen())
        return false;
    const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    DeleteFileW(temporary.c_str()); // one left by an earlier run, or a link planted there (not followed)
    Platform::RegularFile copy(temporary, Platform::FileOpening::CreateNew);
    bool copied = copy.IsOpen() && Platform::CopyContent(from, copy);
    copied = copy.Close() && copied;
    if (copied &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

} // namespace Utils
