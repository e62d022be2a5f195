/*
 * Measures the primary screen through X11, and gives an empty Size when no display opens.
 */
#include "platform/PrimaryScreen.h"

#include "platform/display/x11/X11Display.h"

namespace Platform {

Size PrimaryScreenSize() {
    std::unique_ptr<X11Display> display = X11Display::Open();
    return display ? display->screenSize() : Size{};
}

} // namespace Platform
