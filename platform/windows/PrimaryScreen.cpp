/*
 * The primary display's width and height in pixels, from system metrics.
 */
#include "platform/PrimaryScreen.h"

#include <windows.h>

namespace Platform {

Size PrimaryScreenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

} // namespace Platform
