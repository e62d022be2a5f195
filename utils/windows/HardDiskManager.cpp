#include "utils/HardDiskManager.h"

#include "platform/KnownFolders.h"
#include "platform/windows/WideText.h"
#include "utils/DebugLog.h"
#include "utils/Folders.h"

#include <windows.h>

namespace Utils {

bool HardDiskManager::CheckFreeSpace(const std::wstring& path) {
    // The folder to be created need not exist yet: ask about the deepest one that does. A path the
    // user typed may have either separator.
    std::wstring existing = Platform::WindowsText::WithSlashes(path);
    while (!existing.empty() && !DirectoryExists(existing))
        existing = Platform::DirectoryOf(existing);
    ULARGE_INTEGER available{}, total{}, free{};
    if (existing.empty() || !GetDiskFreeSpaceExW(existing.c_str(), &available, &total, &free)) {
        long code = existing.empty() ? ERROR_PATH_NOT_FOUND : static_cast<long>(GetLastError());
        UTILS_LOG(L"HardDiskManager::CheckFreeSpace FAIL code=%ld\r\n", code);
        return false;
    }
    m_FreeBytesAvailable = available.QuadPart;
    m_TotalBytes = total.QuadPart;
    m_TotalFreeBytes = free.QuadPart;
    return true;
}

} // namespace Utils
