/*
 * Reads the reported OS family and version and the user's locale name, converting the platform's
 * wide strings to UTF-8. The user-agent text and the locale triple are both built from these
 * values.
 */
#include "analytics/tracker/SystemFacts.h"

#include "platform/TextCodec.h"
#include "platform/UserLocale.h"
#include "utils/SystemIdentity.h"

namespace quxin::tracking {

OsName operatingSystemName() {
    std::wstring family, version;
    Utils::GetReportedOsVersion(family, version);
    return {Platform::ToUtf8(family), Platform::ToUtf8(version)};
}

std::string userAgent() {
    OsName os = operatingSystemName();
    return "Mozilla/5.0(" + os.name + " " + os.version + "; " +
           Platform::ToUtf8(Utils::UserAgentSystemPart()) + ";)";
}

LocaleTriple userDefaultLocale() {
    return localeFromText(Platform::UserLocaleName());
}

LocaleTriple localeFromText(std::string_view text) {
    // Encoding and modifier are cut off first, so "zh_CN.GBK" becomes "zh_CN", which gives "zh",
    // "CN" and "zh_CN". Text like "_CN", "zh_" or "zh" gives all-empty fields.
    text = text.substr(0, text.find_first_of(".@"));
    size_t underscore = text.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == text.size())
        return {};
    LocaleTriple triple{std::string(text.substr(0, underscore)), std::string(text.substr(underscore + 1)),
                        ""};
    triple.locale = triple.language + "_" + triple.country;
    return triple;
}

} // namespace quxin::tracking
