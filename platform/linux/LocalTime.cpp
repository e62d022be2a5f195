/*
 * Converts seconds since the epoch to local calendar time with the reentrant localtime_r.
 */
#include "platform/LocalTime.h"

namespace Platform {

std::tm LocalTimeOf(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace Platform
