#pragma once

#include <ctime>

namespace Platform {

// The calendar time of `seconds` in the user's time zone (all zero when it cannot be had); safe to
// call from any thread.
std::tm LocalTimeOf(std::time_t seconds);

} // namespace Platform
