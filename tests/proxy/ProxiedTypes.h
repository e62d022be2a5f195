#pragma once

#include <vector>

// The download types whose requests this system's build sends through our own proxy lookup.
extern const std::vector<int> kProxiedTypes;
