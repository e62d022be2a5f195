/*
 * Milliseconds since system start, wrapping to zero about every 49.7 days.
 */
#include "utils/Stopwatch.h"

#include <windows.h>

namespace Utils {

uint32_t TickCount() {
    return GetTickCount();
}

} // namespace Utils
