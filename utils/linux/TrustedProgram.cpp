/*
 * Decides whether a program file and the folder holding it are both owned by this user or by root,
 * and writable by no group or other user.
 */
#include "utils/TrustedProgram.h"

#include "platform/TextCodec.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Utils {
namespace {

bool trusted(const struct stat& info) {
    // Ownership alone is not enough; the group-write and other-write bits must also be clear.
    return (info.st_uid == geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool IsTrustedProgram(const std::wstring& path) {
    const std::string file = Platform::NativeText(path);
    // The folder is everything before the last slash: "/usr/bin/tool" gives "/usr/bin", "/tool"
    // gives "/", and a path with no slash is refused.
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
    struct stat program {
    }, holder{};
    // lstat is used on both the file and its folder, so a link at either place fails the
    // regular-file or directory test instead of being followed.
    return lstat(file.c_str(), &program) == 0 && S_ISREG(program.st_mode) && trusted(program) &&
           lstat(folder.c_str(), &holder) == 0 && S_ISDIR(holder.st_mode) && trusted(holder);
}

} // namespace Utils
