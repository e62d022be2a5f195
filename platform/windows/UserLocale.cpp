#include "platform/UserLocale.h"

#include "platform/TextCodec.h"

#include <windows.h>

namespace Platform {
namespace {

std::wstring localeInfo(LCTYPE type) {
    wchar_t text[LOCALE_NAME_MAX_LENGTH] = {};
    return GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, LOCALE_NAME_MAX_LENGTH) > 0 ? text
                                                                                             : std::wstring();
}

} // namespace

// The ISO names of the locale's language and country, which a locale name ("sr-Latn-RS") need not
// show plainly.
std::string UserLocaleName() {
    const std::wstring language = localeInfo(LOCALE_SISO639LANGNAME);
    const std::wstring country = localeInfo(LOCALE_SISO3166CTRYNAME);
    return language.empty() || country.empty() ? std::string() : ToUtf8(language + L"_" + country);
}

} // namespace Platform
