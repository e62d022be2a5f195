/*
 * Reads a leading number with wcstoll or wcstod and sorts the result into a number, no number, or
 * out of range, with the value 0 in the last two cases.
 */
#include "config/NumberText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>

NumberText::Result<int> NumberText::Integer(const std::wstring& text) {
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    // The parsers set errno only on a range error, so a stale ERANGE would reject a good number.
    errno = 0;
    long long value = std::wcstoll(start, &end, 10);
    if (end == start)
        return {Outcome::NoNumber, 0};
    // wcstoll accepts 3000000000, but the int bounds reject it.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return {Outcome::OutOfRange, 0};
    return {Outcome::Number, static_cast<int>(value)};
}

NumberText::Result<double> NumberText::Decimal(const std::wstring& text) {
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    double value = std::wcstod(start, &end);
    if (end == start)
        return {Outcome::NoNumber, 0.0};
    // Overflow, underflow, "inf" and "nan" give no usable share of anything.
    if (errno == ERANGE || !std::isfinite(value))
        return {Outcome::OutOfRange, 0.0};
    return {Outcome::Number, value};
}
