/*
 * Converts between byte text in a given code page and wide text. UTF-8 goes to FromUtf8 and
 * ToUtf8; other pages use Windows' conversions in two passes, one to size the output and one to
 * fill it. Every failure returns an empty string, as does empty input. NativeText and
 * FromNativeText fix the page to the system's ANSI one.
 */
#include "platform/TextCodec.h"

#include <windows.h>

namespace Platform {
namespace {

// Code page 0 is the system's ANSI code page, as for Windows' own conversions.
UINT systemCodePage(unsigned codePage) {
    // Any other value is passed to Windows unchanged.
    return codePage == kCodePageSystem ? CP_ACP : codePage;
}

} // namespace

std::wstring DecodeCodePage(std::string_view text, unsigned codePage) {
    if (codePage == kCodePageUtf8)
        return FromUtf8(text);
    if (text.empty())
        return {};
    const UINT page = systemCodePage(codePage);
    const int size = static_cast<int>(text.size());
    // With MB_ERR_INVALID_CHARS, a byte sequence invalid in the page fails the call instead of
    // decoding to a replacement character.
    int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring out(static_cast<size_t>(length), L'\0');
    // A second pass that fills fewer characters than sized yields an empty result.
    if (MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), length) != length)
        return {};
    return out;
}

std::string EncodeCodePage(std::wstring_view text, unsigned codePage) {
    if (codePage == kCodePageUtf8)
        return ToUtf8(text);
    if (text.empty())
        return {};
    const UINT page = systemCodePage(codePage);
    const int size = static_cast<int>(text.size());
    // Text the code page cannot carry gives nothing rather than question marks.
    BOOL lossy = FALSE;
    // The lossy flag is set when any character needed the page's default substitute.
    int length = WideCharToMultiByte(page, 0, text.data(), size, nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy)
        return {};
    std::string out(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(page, 0, text.data(), size, out.data(), length, nullptr, &lossy) != length ||
        lossy)
        return {};
    return out;
}

std::string NativeText(std::wstring_view text) {
    return EncodeCodePage(text, kCodePageSystem);
}

std::wstring FromNativeText(std::string_view text) {
    return DecodeCodePage(text, kCodePageSystem);
}

} // namespace Platform
