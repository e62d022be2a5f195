#pragma once

// Runs the installer in its main window until the window is closed; the process's exit code. Needs
// a display (an X server named by DISPLAY on Linux); without one it says so and returns 1, as the
// Windows program does until its window is built.
int RunWindowedInstall();
