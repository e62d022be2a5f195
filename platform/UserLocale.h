#pragma once

#include <string>

namespace Platform {

// The user's default locale as "<ISO 639 language>_<ISO 3166 country>" ("de_DE"), possibly followed
// by what the system adds (a codeset: "de_DE.UTF-8"). Linux: the first of LC_ALL, LC_MESSAGES and
// LANG that is set; Windows: the user's default locale. Empty when there is none.
std::string UserLocaleName();

// The language of the user's interface as a Windows language identifier (1031 German, 2052
// simplified Chinese); 0 when it is not known. Windows: the user's interface language; Linux: the
// user's locale (UserLocaleName) looked up among the identifiers of Windows' locales.
int UserInterfaceLanguage();

} // namespace Platform
