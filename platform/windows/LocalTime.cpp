#include "platform/LocalTime.h"

namespace Platform {

// The C runtime's thread-safe form (arguments in its own order).
std::tm LocalTimeOf(std::time_t seconds) {
    std::tm local{};
    if (localtime_s(&local, &seconds) != 0)
        local = {};
    return local;
}

} // namespace Platform
