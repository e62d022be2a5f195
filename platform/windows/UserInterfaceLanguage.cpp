/*
 * Returns the user's interface language as a Windows LANGID number.
 */
#include "platform/UserLocale.h"

#include <windows.h>

namespace Platform {

int UserInterfaceLanguage() {
    return GetUserDefaultUILanguage();
}

} // namespace Platform
