// What Windows tells about itself, each answer checked against another road to the same fact, and
// where it keeps the installer's temporary folder.
#include "utils/SystemIdentity.h"
#include "utils/Folders.h"
#include "utils/Network.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace fs = std::filesystem;

TEST(SystemIdentity, VersionMachineAndUserAgentOfThisSystem) {
    std::wstring family, name;
    Utils::GetOsVersionName(family, name);
    EXPECT_EQ(family, L"Windows");
    // The command processor's "ver" shows the same three numbers ("Microsoft Windows
    // [Version 10.0.19045.3803]").
    const auto ver = TestSupport::RunProgram({"C:/windows/system32/cmd.exe", "/c", "ver"});
    std::smatch numbers;
    ASSERT_TRUE(std::regex_search(ver.output, numbers, std::regex(R"((\d+)\.(\d+)\.(\d+))"))) << ver.output;
    EXPECT_EQ(
        name,
        fs::path("Windows " + numbers[1].str() + "." + numbers[2].str() + "." + numbers[3].str()).wstring());

    // The machine as the environment names it for programs of its own kind (AMD64, ARM64, x86).
    const std::string architecture = std::getenv("PROCESSOR_ARCHITECTURE");
    const wchar_t* expected = architecture == "AMD64" ? L"x64" : architecture == "ARM64" ? L"arm64" : L"x86";
    EXPECT_EQ(Utils::MachineName(), expected) << architecture;
    // This test program is built for 64 bits, so the system is.
    EXPECT_TRUE(Utils::Is64BitSystem());
    EXPECT_EQ(Utils::UserAgentSystemPart(), L"Win64");
}

TEST(Folders, TempDirIsCreatedOnceInTheUserTempPath) {
    // The test program's start points TMP at a folder of its own; the system's temporary path is it.
    wchar_t variable[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"TMP", variable, MAX_PATH + 1);
    ASSERT_TRUE(length > 0 && length <= MAX_PATH);
    std::wstring temp = fs::path(std::wstring(variable, length)).generic_wstring();
    while (temp.back() == L'/')
        temp.pop_back();
    const std::wstring first = Utils::GetTempDir();
    EXPECT_EQ(first, temp + L"/~QuXinTemp.92482B06FB471E17/");
    EXPECT_TRUE(fs::is_directory(first));
    TestSupport::WriteFile(fs::path(first) / "marker", "x");
    EXPECT_EQ(Utils::GetTempDir(), first);
    EXPECT_TRUE(fs::exists(fs::path(first) / "marker"));
}

// The network list manager's answer depends on the machine (Wine gives a fixed one); what holds
// everywhere is that flags and verdict agree.
TEST(Network, FlagsAndVerdictAgree) {
    const uint32_t state = Utils::CheckNetwork();
    const uint32_t verdict = state >> 16;
    const uint32_t flags = state & 0xFFFF;
    constexpr uint32_t kInternet = 0x40 | 0x400; // IPv4 or IPv6 internet
    ASSERT_LE(verdict, Utils::kNetworkVerdictNoInternet) << std::hex << state;
    if (verdict == 0 && state != 0) {
        EXPECT_NE(flags & kInternet, 0u) << std::hex << state;
    }
    if (verdict == Utils::kNetworkVerdictNoInternet) {
        EXPECT_EQ(flags & kInternet, 0u) << std::hex << state;
    }
}
