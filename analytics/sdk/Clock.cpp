/*
 * Gives wall-clock milliseconds since the epoch from the system clock, which follows any change to
 * the system time.
 */
#include "analytics/sdk/Clock.h"

#include <chrono>

namespace qx_analytics {

int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace qx_analytics
