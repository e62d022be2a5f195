/*
 * Reports the process id, the thread id and the local time from the Windows API.
 */
#include "utils/DebugLog.h"

#include <windows.h>

namespace Utils {

uint32_t CurrentProcessId() {
    return GetCurrentProcessId();
}

uint32_t CurrentThreadId() {
    return GetCurrentThreadId();
}

LocalTime NowLocal() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // SYSTEMTIME already counts years and months as written, so its 16-bit fields are only
    // widened.
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

} // namespace Utils
