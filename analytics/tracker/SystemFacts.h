#pragma once

#include <string>
#include <string_view>

// What the tracker reports about the system it runs on, so that the collector can tell platforms apart.
namespace quxin::tracking {

struct OsName {
    std::string name;    // "Linux", "Windows"
    std::string version; // for example "Debian GNU/Linux 12", "10", "7-32"
};
OsName operatingSystemName();

// "Mozilla/5.0(Linux <version>; X11; <machine>;)"; on Windows for example "Mozilla/5.0(Windows 10; Win64;)"
std::string userAgent();

struct LocaleTriple {
    std::string language; // "de"
    std::string country;  // "DE"
    std::string locale;   // "de_DE"
};
// The user's default locale (Platform::UserLocaleName); all empty when it names no country.
LocaleTriple userDefaultLocale();
// "de_DE.UTF-8@euro" gives "de", "DE", "de_DE"; text without both parts gives nothing.
LocaleTriple localeFromText(std::string_view text);

} // namespace quxin::tracking
