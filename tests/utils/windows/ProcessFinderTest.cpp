#include "utils/ProcessFinder.h"

#include "platform/TextCodec.h"
#include "tests/support/TestSupport.h"
#include "utils/PipedProcess.h"

#include <windows.h>

#include <filesystem>
#include <gtest/gtest.h>

// A copy of the system's ping under a name of this run's own, pinging long enough to be looked for.
TEST(ProcessFinder, FindsARunningProgramByItsExactFileName) {
    TestSupport::TempDir dir;
    // Unique per test run, so a concurrent run cannot answer for us.
    const std::wstring name = L"TovaPinger" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    const auto program = dir.path() / name;
    std::filesystem::copy_file("C:/windows/system32/ping.exe", program);

    Utils::PipedProcess process;
    process.Launch(L"\"" + program.wstring() + L"\" -n 60 127.0.0.1", {program.wstring()});
    const uint32_t pid = process.ProcessId();

    EXPECT_EQ(Utils::FindProcessByName(name), pid);
    // The system would start the program under either spelling; the finder takes only its own.
    const std::wstring otherCase = L"tovapinger" + std::to_wstring(GetCurrentProcessId()) + L".EXE";
    for (const std::wstring& other :
         {otherCase, name.substr(0, name.size() - 4), name.substr(1), name + L"x", program.wstring(),
          std::wstring(L"tovaclip-absent-program.exe"), std::wstring()})
        EXPECT_EQ(Utils::FindProcessByName(other), 0u) << Platform::ToUtf8(other);

    HANDLE child = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    ASSERT_NE(child, nullptr);
    TerminateProcess(child, 9);
    CloseHandle(child);
    EXPECT_EQ(process.Wait(), 9u);
    EXPECT_EQ(Utils::FindProcessByName(name), 0u);
    process.Close();
}
