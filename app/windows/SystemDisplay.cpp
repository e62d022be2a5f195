/*
 * Opens the system's own windows as the display and passes on Open's result.
 */
#include "app/WindowedRun.h"

#include "platform/display/win32/Win32Display.h"

std::unique_ptr<Platform::DisplayBackend> OpenSystemDisplay() {
    return Platform::Win32Display::Open();
}
