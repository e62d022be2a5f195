#include "platform/TextCodec.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace Platform {
namespace {

// The system code page: the codeset of the C locale. The plain C/POSIX locale reports ASCII, which
// UTF-8 extends, and file names on this system are UTF-8, so ASCII is read as UTF-8.
bool systemCodePageIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
           std::strcmp(codeset, "ASCII") == 0;
}

std::string iconvName(unsigned codePage) {
    if (codePage == kCodePageSystem)
        return nl_langinfo(CODESET);
    return "CP" + std::to_string(codePage);
}

// Converts all of `input` through iconv; false when the code page is unknown or the text does not fit it.
bool convert(const char* to, const char* from, const char* input, size_t inputSize, std::string& output) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    output.assign(inputSize * 4 + 16, '\0');
    char* in = const_cast<char*>(input);
    size_t inLeft = inputSize;
    size_t done = 0;
    bool ok = true;
    while (true) {
        char* out = output.data() + done;
        size_t outLeft = output.size() - done;
        size_t rc =
            in ? iconv(cd, &in, &inLeft, &out, &outLeft) : iconv(cd, nullptr, nullptr, &out, &outLeft);
        done = output.size() - outLeft;
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            ok = false;
            break;
        }
        if (!in)
            break;
        in = nullptr; // flush the shift state
    }
    iconv_close(cd);
    output.resize(ok ? done : 0);
    return ok;
}

} // namespace

std::wstring DecodeCodePage(std::string_view text, unsigned codePage) {
    if (codePage == kCodePageUtf8 || (codePage == kCodePageSystem && systemCodePageIsUtf8()))
        return FromUtf8(text);
    std::string bytes;
    if (!convert("WCHAR_T", iconvName(codePage).c_str(), text.data(), text.size(), bytes))
        return {};
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

std::string EncodeCodePage(std::wstring_view text, unsigned codePage) {
    if (codePage == kCodePageUtf8 || (codePage == kCodePageSystem && systemCodePageIsUtf8()))
        return ToUtf8(text);
    std::string bytes;
    if (!convert(iconvName(codePage).c_str(), "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                 text.size() * sizeof(wchar_t), bytes))
        return {};
    return bytes;
}

std::string NativeText(std::wstring_view text) {
    return EncodeCodePage(text, kCodePageSystem);
}

std::wstring FromNativeText(std::string_view text) {
    return DecodeCodePage(text, kCodePageSystem);
}

} // namespace Platform
