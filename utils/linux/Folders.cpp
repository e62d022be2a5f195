/*
 * Creates, tests and removes files and directories, and gives each user a private working folder.
 * PrivateFolder is the core: it creates a folder of 0700 mode under a parent, or accepts an
 * existing one only when it is a real directory of the effective user that no one else can write;
 * failing that it falls back to a fresh, uniquely named folder. GetTempDir applies it to the
 * user's temporary folder. Returned folder paths end with the separator.
 */
#include "utils/Folders.h"

#include "platform/KnownFolders.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {
namespace {

// Paths longer than this are refused by PrivateFolder and CreateDirectories.
constexpr size_t kMaxPath = 260;
constexpr wchar_t kTempFolderName[] = L"~QuXinTemp.92482B06FB471E17";

bool makeDirectory(const std::wstring& path) {
    // The second DirectoryExists lets a folder that another process created between the check and
    // mkdir count as success.
    return DirectoryExists(path) || mkdir(Platform::NativeText(path).c_str(), 0755) == 0 ||
           DirectoryExists(path);
}

// A real directory (a link is not looked through) of the effective user, writable by nobody else.
bool isPrivateDirectory(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::wstring withSeparator(std::wstring path) {
    if (path.empty() || path.back() != Platform::kPathSeparator)
        path += Platform::kPathSeparator;
    return path;
}

} // namespace

bool RemoveFile(const std::wstring& path) {
    // A file that is already gone counts as removed.
    return ::unlink(Platform::NativeText(path).c_str()) == 0 || errno == ENOENT;
}

bool DirectoryExists(const std::wstring& path) {
    struct stat info {};
    return stat(Platform::NativeText(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::wstring& path) {
    struct stat info {};
    return stat(Platform::NativeText(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::wstring PrivateFolder(const std::wstring& parent, const std::wstring& name) {
    if (parent.empty() || parent.size() > kMaxPath)
        return {};
    std::string folder = Platform::NativeText(withSeparator(parent) + name);
    // EEXIST is accepted only together with the ownership and mode check, so a folder another user
    // put there first is never used.
    if ((mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && isPrivateDirectory(folder))
        return withSeparator(Platform::FromNativeText(folder));
    UTILS_LOG(L"%s is not a private folder of this user; a fresh one is used\r\n", folder.c_str());
    // mkdtemp creates a new folder with 0700 mode under a unique name, so a folder taken by
    // someone else at the fixed name cannot block it.
    std::string fresh = folder + ".XXXXXX";
    if (!mkdtemp(fresh.data()) || !isPrivateDirectory(fresh))
        return {};
    return withSeparator(Platform::FromNativeText(fresh));
}

std::wstring GetTempDir() {
    return PrivateFolder(Platform::UserTempDir(), kTempFolderName);
}

// Creates every level in turn: for "/a/b/c" it makes "/", "/a/", "/a/b/" and then "/a/b/c"; an
// empty path succeeds without creating anything.
bool CreateDirectories(const std::wstring& path) {
    if (path.size() > kMaxPath)
        return false;
    for (size_t slash = path.find(Platform::kPathSeparator); slash != std::wstring::npos;
         slash = path.find(Platform::kPathSeparator, slash + 1)) {
        if (!makeDirectory(path.substr(0, slash + 1)))
            return false;
    }
    if (!path.empty() && path.back() != Platform::kPathSeparator)
        return makeDirectory(path);
    return true;
}

} // namespace Utils
