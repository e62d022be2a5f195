#include "platform/CrashHandler.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace Platform {
namespace {

constexpr DWORD kReportMilliseconds = 5000;

std::atomic<void (*)()> g_Report{nullptr};
std::atomic_flag g_Reported = ATOMIC_FLAG_INIT;

// A hanging report must not keep the dying process alive: a watchdog ends it when time is up.
DWORD WINAPI endWhenLate(void* exitCode) {
    Sleep(kReportMilliseconds);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(reinterpret_cast<uintptr_t>(exitCode)));
    return 0;
}

void reportOnce(UINT exitCode) {
    if (g_Reported.test_and_set())
        return;
    if (auto report = g_Report.load()) {
        HANDLE watchdog =
            CreateThread(nullptr, 0, endWhenLate, reinterpret_cast<void*>(uintptr_t{exitCode}), 0, nullptr);
        report();
        if (watchdog)
            CloseHandle(watchdog);
    }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
    reportOnce(exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_CONTINUE_SEARCH; // the system ends the process with the exception's code
}

void onAbort(int) {
    reportOnce(3);
}

void onTerminate() {
    reportOnce(3);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void InstallCrashHandler(void (*report)()) {
    g_Report = report;
    SetUnhandledExceptionFilter(onUnhandledException);
    std::signal(SIGABRT, onAbort);
    std::set_terminate(onTerminate);
}

} // namespace Platform
