/*
 * Finds a path's file name and folder by the last separator IsPathSeparator accepts; ExecutableDir
 * is the folder of ExecutablePath.
 */
#include "platform/KnownFolders.h"

#include <algorithm>

namespace Platform {
namespace {

// The position of the last separator; npos when there is none.
size_t lastSeparator(const std::wstring& path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    // Turns the reverse iterator into a forward index: for "a/b", rend - last is 2, so the
    // separator's index is 1.
    return last == path.rend() ? std::wstring::npos : static_cast<size_t>(path.rend() - last - 1);
}

} // namespace

std::wstring ExecutableDir() {
    return DirectoryOf(ExecutablePath());
}

std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = lastSeparator(path);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring DirectoryOf(const std::wstring& path) {
    size_t slash = lastSeparator(path);
    if (slash == std::wstring::npos)
        return {};
    // A separator at index 0 is the root and is kept, so "/usr" gives "/" while "a/b" gives "a".
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

} // namespace Platform
