#include "app/WindowedRun.h"

#include <cstdio>

namespace {

constexpr int kExitNoWindow = 1;

} // namespace

// The Windows program's window is not built yet: it installs only without one.
int RunWindowedInstall() {
    std::fputs("TovaclipSetup: the installer's window is not available in this Windows build yet; "
               "-silent=true installs without a window\n",
               stderr);
    return kExitNoWindow;
}
