#include "platform/CrashHandler.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kAccessViolation = static_cast<int>(0xC0000005);

// Straight to the standard error handle: no text-mode translation of the line end.
void report() {
    static const char text[] = "crash reported\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, nullptr);
}

void hang() {
    report();
    Sleep(INFINITE);
}

// Crashes the way a fault in our code would. No error window, and no debugger under Wine, for a crash
// the test causes on purpose.
void crash() {
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    *static_cast<volatile int*>(nullptr) = 1;
}

} // namespace

TEST(CrashHandler, ReportsOnceThenTheSystemEndsTheProcessWithTheCrashsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform::InstallCrashHandler(report);
            crash();
        },
        testing::ExitedWithCode(kAccessViolation), "^crash reported\n$");
    EXPECT_EXIT(
        {
            Platform::InstallCrashHandler(report);
            SetErrorMode(SEM_NOGPFAULTERRORBOX);
            std::thread([] { throw std::runtime_error("unhandled"); }).join();
        },
        testing::ExitedWithCode(3), "^crash reported\n$"); // terminate, then abort: one report
}

TEST(CrashHandler, AReportThatHangsDoesNotKeepTheProcessAlive) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform::InstallCrashHandler(hang);
            crash();
        },
        testing::ExitedWithCode(kAccessViolation), "^crash reported\n$");
}
