/*
 * Converts between UTF-8 and wide text, which is UTF-16 or UTF-32 depending on the size of
 * wchar_t. Malformed UTF-8, lone surrogates and values beyond 0x10FFFF become U+FFFD instead of
 * failing, so both directions always return text.
 */
#include "platform/TextCodec.h"

#include "platform/WideCharacters.h"

namespace Platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool isScalarValue(char32_t c) {
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Out-of-range values and lone surrogates are written as U+FFFD, the three bytes EF BF BD.
void appendUtf8(std::string& out, char32_t c) {
    if (!isScalarValue(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

void AppendCharacter(std::wstring& text, char32_t character) {
    // In UTF-16 a character at or above 0x10000 becomes a surrogate pair. For U+1F600, subtracting
    // 0x10000 leaves 0xF600, which gives 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00 + 0x200).
    if (kWideIsUtf16 && character >= 0x10000) {
        character -= 0x10000;
        text += static_cast<wchar_t>(0xD800 + (character >> 10));
        text += static_cast<wchar_t>(0xDC00 + (character & 0x3FF));
        return;
    }
    text += static_cast<wchar_t>(character);
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char b = *p;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++p;
            continue;
        }
        // A lead byte of F0 to F4 opens four bytes, any other from E0 up opens three, and C2 to DF
        // opens two; 80 to C1 get 0, meaning no sequence starts there.
        int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        char32_t c = length == 4 ? b & 0x07 : length == 3 ? b & 0x0F : b & 0x1F;
        int taken = 1;
        while (length && taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80) {
            c = (c << 6) | (p[taken] & 0x3F);
            ++taken;
        }
        // Two-byte overlong forms are already excluded by refusing C0 and C1; longer ones are
        // caught by value. E0 80 80 yields 0, below 0x800, and F4 90 80 80 yields 0x110000, which
        // isScalarValue refuses.
        bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (!length || taken < length || overlong || !isScalarValue(c)) {
            out += static_cast<wchar_t>(kReplacement);
            // A truncated sequence skips the lead and the continuation bytes that did arrive; any
            // other fault skips the lead alone. E2 82 41 gives one U+FFFD and then 'A', while E0
            // 80 80 gives three U+FFFD.
            p += length && taken < length ? taken : 1;
            continue;
        }
        AppendCharacter(out, c);
        p += length;
    }
    return out;
}

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    // One byte per unit is only a lower bound; longer characters grow the string further.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if (kWideIsUtf16) {
            // Only the unit's 16 bits are kept, whatever sign extension the cast may have brought.
            c &= 0xFFFF;
            // A pair is one character; a surrogate without its partner is no character at all.
            if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1] & 0xFFFF)) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is
                // consumed.
                c = 0x10000 + ((c - 0xD800) << 10) + ((text[++i] & 0xFFFF) - 0xDC00);
            }
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace Platform
