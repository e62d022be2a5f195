#include "platform/KnownFolders.h"

namespace Platform {

std::wstring ExecutableDir() {
    return DirectoryOf(ExecutablePath());
}

std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.rfind(kPathSeparator);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring DirectoryOf(const std::wstring& path) {
    size_t slash = path.rfind(kPathSeparator);
    if (slash == std::wstring::npos)
        return {};
    return slash == 0 ? L"/" : path.substr(0, slash);
}

} // namespace Platform
