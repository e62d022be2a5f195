#include "utils/NamedMutex.h"

#include "platform/PathRule.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

#include <cstdlib>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {
namespace {

// A folder that only this user can fill: a real directory of the effective user that nobody else may
// write. A folder anyone can write (/tmp) would let another user make the lock file first and hold
// it, and one user's installers that looked in different places would miss each other.
bool isOwnFolder(const std::string& path) {
    struct stat info {};
    return Platform::IsAcceptedPath(Platform::FromNativeText(path)) && lstat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::string> ownFolderFrom(const char* variable) {
    const char* value = std::getenv(variable);
    if (value && isOwnFolder(value))
        return std::string(value);
    return std::nullopt;
}

// The session's runtime folder when it is really this user's, else the home folder on the same terms;
// no lock without one of them.
std::optional<std::string> lockPath(const std::wstring& kernelName) {
    const std::string name = Platform::NativeText(kernelName) + ".lock";
    if (auto runtime = ownFolderFrom("XDG_RUNTIME_DIR"))
        return *runtime + "/" + name;
    if (auto home = ownFolderFrom("HOME"))
        return *home + "/." + name;
    return std::nullopt;
}

} // namespace

void NamedMutex::Acquire() {
    if (Held())
        return;
    const std::optional<std::string> path = lockPath(KernelName());
    if (!path)
        return;
    Platform::RegularFile file(Platform::FromNativeText(*path), Platform::FileOpening::ReadWrite);
    if (!file.IsOpen() || flock(static_cast<int>(file.NativeHandle()), LOCK_EX | LOCK_NB) != 0)
        return;
    m_Handle = file.Detach();
}

void NamedMutex::Release() {
    if (!Held())
        return;
    close(static_cast<int>(m_Handle));
    m_Handle = -1;
}

} // namespace Utils
