#pragma once

#include "platform/Geometry.h"

namespace Platform {

// The size of the primary screen: that of the display the installer would show its window on
// (the X display named by DISPLAY on Linux); 0 x 0 without one.
Size PrimaryScreenSize();

} // namespace Platform
