/*
 * Gives a caller-supplied report one run before the process dies from a fatal signal or an
 * uncaught C++ exception; each path then restores the default action and raises again, so the
 * process ends as it would have.
 */
#include "platform/CrashHandler.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr unsigned kReportSeconds = 5;

std::atomic<void (*)()> g_Report{nullptr};
std::atomic_flag g_Reported = ATOMIC_FLAG_INIT;

void reportOnce() {
    // The flag lets only the first crash report; a second one, from another thread or from inside
    // the report, goes straight on to die.
    if (g_Reported.test_and_set())
        return;
    if (auto report = g_Report.load()) {
        alarm(kReportSeconds); // a hanging report must not keep the dying process alive
        report();
        alarm(0);
    }
}

void onFatalSignal(int signal) {
    reportOnce();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void onTerminate() {
    reportOnce();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void InstallCrashHandler(void (*report)()) {
    g_Report = report;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // SA_RESETHAND returns the signal to its default after one delivery, and SA_NODEFER lets the
    // handler's own raise arrive at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
}

} // namespace Platform
