#include "tests/analytics/SystemExpectations.h"

const SystemExpectations kThisSystem = {"Windows", "WindowsCPP",
                                        R"(Mozilla/5\.0\(Windows .+; Win(64|32);\))"};
