#include "platform/PathRule.h"

#include <cwctype>
#include <string_view>

namespace Platform {
namespace {

bool isSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// "C:\..." or "\\server\share...". The device forms "\\.\" and "\\?\" name no folder of a user.
bool startsAtRoot(std::wstring_view path) {
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2]))
        return true;
    if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1]) || isSeparator(path[2]))
        return false;
    const std::wstring_view server = path.substr(2, path.find_first_of(L"/\\", 2) - 2);
    return server != L"." && server != L"?";
}

// Windows drops trailing blanks and dots from a step, so ".. " climbs as ".." does; a step of dots and
// blanks only, beyond a lone ".", is refused rather than guessed at.
bool isParentStep(std::wstring_view step) {
    if (step.size() < 2)
        return false;
    for (wchar_t c : step)
        if (c != L'.' && c != L' ')
            return false;
    return step.starts_with(L"..");
}

} // namespace

bool IsAcceptedPath(const std::wstring& path) {
    if (!startsAtRoot(path) || path.find(L'\0') != std::wstring::npos)
        return false;
    const std::wstring_view text(path);
    for (size_t start = 0; start != std::wstring_view::npos;) {
        const size_t end = text.find_first_of(L"/\\", start);
        if (isParentStep(text.substr(start, end == std::wstring_view::npos ? end : end - start)))
            return false;
        start = end == std::wstring_view::npos ? end : end + 1;
    }
    return true;
}

} // namespace Platform
