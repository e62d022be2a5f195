/*
 * Measures the disk space that a path would use, even before the path is created, by asking the
 * file system of its deepest existing folder.
 */
#include "utils/HardDiskManager.h"

#include "platform/KnownFolders.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"
#include "utils/Folders.h"

#include <cerrno>
#include <sys/statvfs.h>

namespace Utils {

bool HardDiskManager::CheckFreeSpace(const std::wstring& path) {
    // The folder to be created need not exist yet: ask about the deepest one that does.
    std::wstring existing = path;
    while (!existing.empty() && !DirectoryExists(existing))
        existing = Platform::DirectoryOf(existing);
    struct statvfs info {};
    if (existing.empty() || statvfs(Platform::NativeText(existing).c_str(), &info) != 0) {
        long code = existing.empty() ? ENOENT : errno;
        UTILS_LOG(L"HardDiskManager::CheckFreeSpace FAIL code=%ld\r\n", code);
        return false;
    }
    // Sizes are widened before multiplying so that they do not overflow; for example, 1000
    // available blocks of 4096 bytes give 4096000. f_bavail leaves out blocks kept for the
    // administrator, and f_bfree counts them.
    m_FreeBytesAvailable = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    m_TotalBytes = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
    m_TotalFreeBytes = static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
    return true;
}

} // namespace Utils
