#pragma once

#include "platform/window/DisplayBackend.h"

#include <memory>

// Runs the installer in its main window until the window is closed; the process's exit code. Needs
// the system's display; without one it says so and returns 1.
int RunWindowedInstall();

// The system's display the installer's window goes to (an X server named by DISPLAY on Linux, the
// system's own windows on Windows); null when it cannot be reached, after saying why on standard error.
std::unique_ptr<Platform::DisplayBackend> OpenSystemDisplay();
