/*
 * Reports the process id, the kernel thread id and the local wall-clock time to the debug log,
 * read from the Linux kernel and C library.
 */
#include "utils/DebugLog.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace Utils {

uint32_t CurrentProcessId() {
    return static_cast<uint32_t>(getpid());
}

uint32_t CurrentThreadId() {
    // getpid gives the same value in every thread, so the per-thread kernel id is asked for
    // directly through the system call.
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

LocalTime NowLocal() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0, so 2024 arrives as 124 and March as 2; the
    // milliseconds come from the nanoseconds, so 123456789 ns gives 123.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

} // namespace Utils
