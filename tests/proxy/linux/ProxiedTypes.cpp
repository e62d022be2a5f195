#include "tests/proxy/ProxiedTypes.h"

// The system download is our own libcurl transfer here.
const std::vector<int> kProxiedTypes = {1, 2, 3};
