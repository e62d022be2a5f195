/*
 * Maps the user's locale name to a Windows language identifier. The name is first normalised: its
 * codeset and modifier are cut off, and its language and country are joined by '_'. The result is
 * then looked up in a fixed table, either as a whole language_COUNTRY entry or, for a bare
 * language, as the first entry of that language.
 */
#include "platform/UserLocale.h"

#include <cctype>
#include <string>
#include <string_view>

namespace Platform {
namespace {

// Windows language identifiers of the system locales. A locale that names only its language takes
// the first entry of that language.
struct LocaleIdentifier {
    std::string_view locale;
    int identifier;
};
// Within each language the first entry answers a bare language name, so "en" gives the en_US
// entry; reordering entries changes that answer.
constexpr LocaleIdentifier kLocaleIdentifiers[] = {
    {"en_US", 1033},  {"en_GB", 2057},  {"en_AU", 3081},  {"en_CA", 4105},  {"en_NZ", 5129},
    {"en_IE", 6153},  {"en_ZA", 7177},  {"en_IN", 16393}, {"en_SG", 18441},

    {"zh_CN", 2052},  {"zh_TW", 1028},  {"zh_HK", 3076},  {"zh_SG", 4100},  {"zh_MO", 5124},

    {"id_ID", 1057},  {"tr_TR", 1055},

    {"de_DE", 1031},  {"de_CH", 2055},  {"de_AT", 3079},  {"de_LU", 4103},  {"de_LI", 5127},

    {"fr_FR", 1036},  {"fr_BE", 2060},  {"fr_CA", 3084},  {"fr_CH", 4108},  {"fr_LU", 5132},
    {"fr_MC", 6156},

    {"es_ES", 3082},  {"es_MX", 2058},  {"es_GT", 4106},  {"es_CR", 5130},  {"es_PA", 6154},
    {"es_DO", 7178},  {"es_VE", 8202},  {"es_CO", 9226},  {"es_PE", 10250}, {"es_AR", 11274},
    {"es_EC", 12298}, {"es_CL", 13322}, {"es_UY", 14346}, {"es_PY", 15370}, {"es_BO", 16394},
    {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466}, {"es_PR", 20490}, {"es_US", 21514},

    {"pt_BR", 1046},  {"pt_PT", 2070},

    {"ja_JP", 1041},  {"ko_KR", 1042},  {"pl_PL", 1045},

    {"nl_NL", 1043},  {"nl_BE", 2067},

    {"it_IT", 1040},  {"it_CH", 2064},

    {"ru_RU", 1049},  {"uk_UA", 1058},  {"cs_CZ", 1029},  {"sk_SK", 1051},  {"hu_HU", 1038},
    {"ro_RO", 1048},  {"bg_BG", 1026},  {"el_GR", 1032},  {"sv_SE", 1053},  {"da_DK", 1030},
    {"nb_NO", 1044},  {"fi_FI", 1035},  {"et_EE", 1061},  {"lv_LV", 1062},  {"lt_LT", 1063},
    {"hr_HR", 1050},  {"sl_SI", 1060},  {"he_IL", 1037},  {"ar_SA", 1025},  {"ar_EG", 3073},
    {"fa_IR", 1065},  {"hi_IN", 1081},  {"th_TH", 1054},  {"vi_VN", 1066},  {"ms_MY", 1086},
    {"ca_ES", 1027},
};

// "de_DE.UTF-8", "de_DE@euro", "de-de" or "de"; 0 for "C", "POSIX" and locales not in the list.
int IdentifierOfLocale(std::string_view text) {
    // "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
    text = text.substr(0, text.find_first_of(".@"));
    std::string locale;
    bool inCountry = false;
    for (char c : text) {
        // The language part is lowered and everything from the separator on is raised, so "de-de"
        // becomes "de_DE".
        if (c == '_' || c == '-') {
            inCountry = true;
            c = '_';
        }
        locale += char(inCountry ? std::toupper(static_cast<unsigned char>(c))
                                 : std::tolower(static_cast<unsigned char>(c)));
    }
    // An empty name, or one such as ".UTF-8", gives 0.
    if (locale.empty())
        return 0;
    const bool languageOnly = locale.find('_') == std::string::npos;
    for (const LocaleIdentifier& entry : kLocaleIdentifiers) {
        // "C" becomes "c" and "POSIX" becomes "posix"; neither matches a language prefix in the
        // table, so both give 0.
        if (languageOnly ? entry.locale.substr(0, entry.locale.find('_')) == locale : entry.locale == locale)
            return entry.identifier;
    }
    return 0;
}

} // namespace

// Gives 0 when none of the locale variables is set.
int UserInterfaceLanguage() {
    return IdentifierOfLocale(UserLocaleName());
}

} // namespace Platform
