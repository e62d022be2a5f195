/*
 * Applies the shared profile-entry rules and builds the bounded string read and the integer read
 * on FindProfileString. Names are judged after their blanks are trimmed, a string read is cut to
 * fit a buffer size, and an integer read takes only leading digits.
 */
#include "platform/ProfileFile.h"

#include "platform/ProfileEntry.h"

#include <climits>

namespace Platform {
namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

bool hasLineBreak(std::wstring_view text) {
    return text.find_first_of(L"\r\n") != std::wstring_view::npos;
}

} // namespace

std::wstring_view TrimProfileBlanks(std::wstring_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsStorableProfileEntry(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    const std::wstring_view sectionName = TrimProfileBlanks(section);
    const std::wstring_view keyName = TrimProfileBlanks(key);
    // Section and key are judged trimmed, so a key of only blanks is empty; the value is only
    // checked for line breaks, untrimmed.
    return !sectionName.empty() && !keyName.empty() && !hasLineBreak(sectionName) && !hasLineBreak(keyName) &&
           !hasLineBreak(value) && sectionName.find(L']') == std::wstring_view::npos &&
           keyName.find(L'=') == std::wstring_view::npos && keyName.front() != L';' &&
           keyName.front() != L'#' && keyName.front() != L'[';
}

std::wstring GetProfileString(const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultValue, const std::wstring& path, size_t bufferSize) {
    std::wstring value = FindProfileString(section, key, path).value_or(defaultValue);
    // bufferSize counts a terminating character, so 5 leaves 4 characters; 0 gives an empty string
    // instead of wrapping below zero.
    const size_t room = bufferSize == 0 ? 0 : bufferSize - 1;
    if (value.size() > room)
        value.resize(room);
    return value;
}

int GetProfileInt(const std::wstring& section, const std::wstring& key, int defaultValue,
                  const std::wstring& path) {
    const std::optional<std::wstring> value = FindProfileString(section, key, path);
    if (!value)
        return defaultValue;
    long long number = 0;
    // Stops at the first non-digit, so "12ab" gives 12 and "-3" gives 0, since no sign is read.
    for (wchar_t c : *value) {
        if (c < L'0' || c > L'9')
            break;
        number = number * 10 + (c - L'0');
        // Checked after every digit in a long long, so "2147483648" returns defaultValue before
        // the number could leave the int range.
        if (number > INT_MAX)
            return defaultValue;
    }
    return static_cast<int>(number);
}

} // namespace Platform
