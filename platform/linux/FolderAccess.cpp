/*
 * Tests whether a folder accepts new files by creating and removing a uniquely named empty file in
 * it; EACCES, EPERM and EROFS count as denied, any other failure as unknown, and the errno is
 * returned with either.
 */
#include "platform/FolderAccess.h"

#include "platform/TextCodec.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace Platform {

FolderProbe ProbeFolderWrite(const std::wstring& folder) {
    std::string probe = NativeText(folder) + "/.tovaclip-probe-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
        return {FolderWrite::Allowed, 0};
    }
    const int error = errno;
    const bool denied = error == EACCES || error == EPERM || error == EROFS;
    return {denied ? FolderWrite::Denied : FolderWrite::Unknown, error};
}

} // namespace Platform
