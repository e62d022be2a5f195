#pragma once

#include <string>

namespace Platform {

// The user's default locale as "<ISO 639 language>_<ISO 3166 country>" ("de_DE"), possibly followed
// by what the system adds (a codeset: "de_DE.UTF-8"). Linux: the first of LC_ALL, LC_MESSAGES and
// LANG that is set; Windows: the user's default locale. Empty when there is none.
std::string UserLocaleName();

} // namespace Platform
