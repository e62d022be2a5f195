#include "platform/StandardOutput.h"

namespace Platform {

// A Linux program always has the descriptors it was started with.
void ConnectStandardOutput() {}

} // namespace Platform
