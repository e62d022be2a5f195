/*
 * Accepts a path only when it is absolute, holds no NUL and has no component that is exactly "..".
 * For example, "/a/..b" passes and "/a/../b" does not.
 */
#include "platform/PathRule.h"

namespace Platform {

bool IsAcceptedPath(const std::wstring& path) {
    if (path.empty() || path.front() != L'/' || path.find(L'\0') != std::wstring::npos)
        return false;
    for (size_t start = 0; start != std::wstring::npos;) {
        const size_t end = path.find(L'/', start);
        if (path.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, L"..") == 0)
            return false;
        start = end == std::wstring::npos ? end : end + 1;
    }
    return true;
}

} // namespace Platform
