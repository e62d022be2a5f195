#include "install/ProgressText.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr size_t kProgressBuffer = 250;
// A width or precision of more digits than this could never fit the buffer anyway.
constexpr size_t kMaxDigits = 3;

// Moves `at` past at most kMaxDigits digits; false when more follow.
bool skipNumber(const std::wstring& text, size_t& at) {
    size_t start = at;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9')
        ++at;
    return at - start <= kMaxDigits;
}

} // namespace

double FractionOf(double value) {
    if (std::isnan(value) || value < 0.0)
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

int PercentOf(double fraction) {
    return static_cast<int>(FractionOf(fraction) * 100.0);
}

bool IsProgressFormat(const std::wstring& format) {
    int conversions = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != L'%')
            continue;
        ++at;
        if (at < format.size() && format[at] == L'%')
            continue;
        while (at < format.size() && format[at] != L'\0' && std::wcschr(L"-+ #0", format[at]))
            ++at;
        if (!skipNumber(format, at))
            return false;
        if (at < format.size() && format[at] == L'.' && !skipNumber(format, ++at))
            return false;
        if (at == format.size() || (format[at] != L'd' && format[at] != L'i'))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

std::wstring FormatProgress(const std::wstring& format, int percent) {
    wchar_t buffer[kProgressBuffer] = {};
    // A text that does not fit is refused by swprintf: what it wrote so far is kept.
    if (std::swprintf(buffer, kProgressBuffer, format.c_str(), percent) < 0)
        buffer[kProgressBuffer - 1] = L'\0';
    return buffer;
}
