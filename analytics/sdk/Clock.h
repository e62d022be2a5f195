#pragma once

#include <cstdint>

namespace qx_analytics {

// The current time in milliseconds since 1970-01-01 UTC: record times and the tracker's profile dates.
int64_t NowMilliseconds();

} // namespace qx_analytics
