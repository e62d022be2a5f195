#include "tests/proxy/ProxiedTypes.h"

// Type 2 is the system's own URL download, which reads the Internet options by itself; Wine's
// neither honours their bypass list nor tells a proxy's refusal from another failure.
const std::vector<int> kProxiedTypes = {1, 3};
