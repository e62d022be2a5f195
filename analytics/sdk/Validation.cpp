/*
 * Checks the names, ids and values that go into a record. Each check returns false after writing
 * one refusal line through ErrorLine. CheckStringValue tests the byte length before the UTF-8
 * scan, and CheckNumberValue formats a refused number with the same writer the JSON output uses.
 */
#include "analytics/sdk/Validation.h"

#include "analytics/sdk/Diagnostics.h"
#include "analytics/sdk/ValueNode.h"

#include <cmath>

namespace qx_analytics {
namespace {

// ASCII letters only: a byte above 127 is never a letter here, so a name holding any non-ASCII
// byte is refused.
bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool inRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

} // namespace

bool CheckName(const std::string& label, const std::string& value) {
    // Length is counted in bytes: 100 bytes passes, and 101 is refused before any character is
    // looked at.
    if (value.empty() || value.size() > kMaxNameLength) {
        ErrorLine("The " + label + " is empty or too long, max length is 100");
        return false;
    }
    // Example: "$ab_1" passes, while "9abc" fails on its first byte and the loop below never runs
    // because valid is already false.
    auto first = static_cast<unsigned char>(value[0]);
    bool valid = isLetter(first) || first == '$' || first == '_';
    for (size_t i = 1; valid && i < value.size(); ++i) {
        auto c = static_cast<unsigned char>(value[i]);
        valid = isLetter(c) || isDigit(c) || c == '$' || c == '_';
    }
    if (!valid)
        ErrorLine("The " + label + " need to be a valid variable name.");
    return valid;
}

bool CheckId(const std::string& label, const std::string& value) {
    if (value.empty()) {
        ErrorLine("The " + label + " is empty.");
        return false;
    }
    if (value.size() > kMaxIdLength) {
        ErrorLine("The " + label + " is too long, max length is 255.");
        return false;
    }
    return true;
}

bool IsStrictUtf8(std::string_view text) {
    const size_t size = text.size();
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // True when the `count` bytes after `i` exist and are continuation bytes, the first of them in
    // [firstLow, firstHigh].
    auto followedBy = [&](size_t i, size_t count, unsigned char firstLow, unsigned char firstHigh) {
        // Example: a two-byte lead at the last index gives i + 1 == size, so the sequence counts
        // as cut off and is refused.
        if (i + count >= size)
            return false;
        if (!inRange(at(i + 1), firstLow, firstHigh))
            return false;
        for (size_t k = 2; k <= count; ++k)
            if (!inRange(at(i + k), 0x80, 0xBF))
                return false;
        return true;
    };
    // Walks one whole sequence at a time; the first byte that starts no accepted sequence ends the
    // scan with false, and an empty text is accepted.
    for (size_t i = 0; i < size;) {
        unsigned char c = at(i);
        size_t length = 0;
        // Tab, LF, CR and 32 to 126 are the only single bytes. E0 needs A0 or above next, so the
        // overlong E0 80 80 fails. ED allows at most 9F next, so the surrogate ED A0 80 fails. C0,
        // C1, F5 to FF, lone continuation bytes, DEL and the other control bytes match no branch
        // and leave length 0.
        if (c == '\t' || c == '\n' || c == '\r' || inRange(c, 32, 126))
            length = 1;
        else if (inRange(c, 0xC2, 0xDF) && followedBy(i, 1, 0x80, 0xBF))
            length = 2;
        else if (c == 0xE0 && followedBy(i, 2, 0xA0, 0xBF))
            length = 3;
        else if ((inRange(c, 0xE1, 0xEC) || c == 0xEE || c == 0xEF) && followedBy(i, 2, 0x80, 0xBF))
            length = 3;
        else if (c == 0xED && followedBy(i, 2, 0x80, 0x9F))
            length = 3;
        else if (c == 0xF0 && followedBy(i, 3, 0x90, 0xBF))
            length = 4;
        else if (inRange(c, 0xF1, 0xF3) && followedBy(i, 3, 0x80, 0xBF))
            length = 4;
        else if (c == 0xF4 && followedBy(i, 3, 0x80, 0x8F))
            length = 4;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool CheckStringValue(const std::string& key, const std::string& value) {
    if (value.size() > kMaxStringLength) {
        ErrorLine("String property '" + key + "' is too long, value: " + value);
        return false;
    }
    if (!IsStrictUtf8(value)) {
        ErrorLine("String property '" + key + "' is not valid UTF-8 string, value: " + value);
        return false;
    }
    return true;
}

bool CheckNumberValue(const std::string& key, double value) {
    if (std::isfinite(value))
        return true;
    // Reached only for NaN or an infinity; the text shows the value as the JSON number writer
    // prints it.
    std::string text;
    AppendJsonNumber(text, value);
    ErrorLine("Number property '" + key + "' is not a finite number, value: " + text);
    return false;
}

} // namespace qx_analytics
