#include "tests/analytics/SystemExpectations.h"

// The names of the 64-bit systems a 64-bit test program runs on, not the version's numbers ("10",
// not "10.0.19045", unless the version has no name).
const SystemExpectations kThisSystem = {
    "Windows", "WindowsCPP", R"(XP64|Vista64|7|8|8\.1\+?|10|11\+?|\d+\.\d+\.\d+)",
    R"(Mozilla/5\.0\(Windows (XP64|Vista64|7|8|8\.1\+?|10|11\+?|\d+\.\d+\.\d+); Win64;\))"};
