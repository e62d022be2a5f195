/*
 * Reads decimal numbers the way the standard conversions do, and clamps layout values to plus or
 * minus kMaxLayoutLength.
 */
#include "uilib/NumberList.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace UiLib {

size_t SkipConversionSpace(std::wstring_view text, size_t pos) {
    while (pos < text.size() && (text[pos] == L' ' || (text[pos] >= L'\t' && text[pos] <= L'\r')))
        ++pos;
    return pos;
}

// The magnitude is capped at INT_MAX + 1, so the 64-bit sum cannot overflow and "-2147483648"
// still gives INT_MIN, while "99999999999" gives INT_MAX.
int ReadDecimal(std::wstring_view text, size_t& pos) {
    size_t at = SkipConversionSpace(text, pos);
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    const size_t digits = at;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - L'0'), std::int64_t(INT_MAX) + 1);
    if (at == digits)
        return 0;
    pos = at;
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

namespace {
int withinLayout(int value) {
    return std::clamp(value, -kMaxLayoutLength, kMaxLayoutLength);
}
} // namespace

// For "1,,3" the second read meets ',' without digits, gives 0 and stays put, so the next step
// lands on '3': the values are 1, 0, 3.
void ParseNumberList(std::wstring_view text, std::span<int> values) {
    size_t pos = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            ++pos;
        values[i] = pos < text.size() ? withinLayout(ReadDecimal(text, pos)) : 0;
    }
}

int ParseLength(std::wstring_view text) {
    return withinLayout(ParseInt(text));
}

} // namespace UiLib
