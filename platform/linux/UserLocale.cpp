/*
 * Returns the first non-empty value of LC_ALL, LC_MESSAGES and LANG, or an empty string.
 */
#include "platform/UserLocale.h"

#include <cstdlib>

namespace Platform {

std::string UserLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace Platform
