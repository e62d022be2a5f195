/*
 * Formats a fresh system GUID as 32 hexadecimal digits with no braces or dashes, and returns an
 * empty string if generation fails.
 */
#include "utils/Guid.h"

#include <cwchar>
#include <objbase.h>

namespace Utils {

std::wstring NewGuidText() {
    GUID id{};
    if (FAILED(CoCreateGuid(&id)))
        return {};
    wchar_t text[33];
    swprintf(text, 33, L"%08lX%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", static_cast<unsigned long>(id.Data1),
             id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5],
             id.Data4[6], id.Data4[7]);
    return text;
}

} // namespace Utils
