/*
 * Opens the X server for the installer's window, or explains on standard error why it cannot.
 */
#include "app/WindowedRun.h"

#include "platform/display/x11/X11Display.h"

#include <cstdio>

std::unique_ptr<Platform::DisplayBackend> OpenSystemDisplay() {
    std::unique_ptr<Platform::X11Display> display = Platform::X11Display::Open();
    if (!display)
        std::fputs("TovaclipSetup: no display to show the installer on (DISPLAY is not set or the X server "
                   "cannot be reached)\n",
                   stderr);
    // The X11Display pointer converts to the base DisplayBackend pointer, null included.
    return display;
}
