/*
 * Expected Linux values: system name, library name, and version and user-agent patterns.
 */
#include "tests/analytics/SystemExpectations.h"

const SystemExpectations kThisSystem = {"Linux", "LinuxCPP", ".+", R"(Mozilla/5\.0\(Linux .+; X11; .+;\))"};
