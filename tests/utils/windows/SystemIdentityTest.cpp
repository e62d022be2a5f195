// What Windows tells about itself, each answer checked against another road to the same fact, and
// where it keeps the installer's temporary folder.
#include "utils/SystemIdentity.h"
#include "utils/Folders.h"
#include "utils/Network.h"
#include "utils/windows/WindowsVersion.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(SystemIdentity, VersionNamesOfEachWindows) {
    struct Case {
        Utils::WindowsVersion version;
        const wchar_t* name;       // the download route's
        const wchar_t* reported64; // the usage reports' on a 64-bit system
        const wchar_t* reported32; // and on a 32-bit one
    } cases[] = {
        {{0, 0, 0}, L"XP-", L"XP-", L"XP-"}, // no version query
        {{4, 0, 1381}, L"XP-", L"XP-", L"XP-"},
        {{5, 0, 2195}, L"2K", L"2K", L"2K"},
        {{5, 1, 2600}, L"XP", L"XP", L"XP"},
        {{5, 2, 3790}, L"Server 2003", L"XP64", L"Server 2003"},
        {{5, 2, 3790, true}, L"Server 2003 R2", L"XP64", L"Server 2003 R2"},
        {{5, 3, 0}, L"XP+", L"XP+", L"XP+"},
        {{6, 0, 6002}, L"Vista", L"Vista64", L"Vista"},
        {{6, 1, 7601}, L"7", L"7", L"7-32"},
        {{6, 2, 9200}, L"8", L"8", L"8-32"},
        {{6, 3, 9600}, L"8.1", L"8.1", L"8.1"},
        {{6, 4, 9841}, L"8.1+", L"8.1+", L"8.1+"},
        {{10, 0, 19045}, L"10", L"10", L"10"},
        {{10, 0, 21999}, L"10", L"10", L"10"},
        {{10, 0, 22000}, L"10", L"11", L"11"},
        {{10, 0, 22631}, L"10", L"11", L"11"},
        {{10, 1, 0}, L"10+", L"11+", L"11+"},
        {{7, 0, 1}, L"7.0.1", L"7.0.1", L"7.0.1"},
        {{9, 5, 65535}, L"9.5.65535", L"9.5.65535", L"9.5.65535"},
        {{11, 0, 22000}, L"11.0.22000", L"11.0.22000", L"11.0.22000"},
    };
    for (const auto& c : cases) {
        const auto& v = c.version;
        const std::string which = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                                  std::to_string(v.build) + (v.secondReleaseServer ? " R2" : "");
        EXPECT_EQ(Utils::VersionName(v), c.name) << which;
        EXPECT_EQ(Utils::ReportedVersionName(v, true), c.reported64) << which;
        EXPECT_EQ(Utils::ReportedVersionName(v, false), c.reported32) << which;
    }
}

TEST(SystemIdentity, VersionMachineAndUserAgentOfThisSystem) {
    // The command processor's "ver" shows the system's own numbers ("Microsoft Windows
    // [Version 10.0.19045.3803]"), whatever this test program declares it knows.
    const auto ver = TestSupport::RunProgram({"C:/windows/system32/cmd.exe", "/c", "ver"});
    std::smatch numbers;
    ASSERT_TRUE(std::regex_search(ver.output, numbers, std::regex(R"((\d+)\.(\d+)\.(\d+))"))) << ver.output;
    const Utils::WindowsVersion running = Utils::RunningWindowsVersion();
    EXPECT_EQ(running.major, std::stoul(numbers[1].str()));
    EXPECT_EQ(running.minor, std::stoul(numbers[2].str()));
    EXPECT_EQ(running.build, std::stoul(numbers[3].str()));

    std::wstring family, name;
    Utils::GetOsVersionName(family, name);
    EXPECT_EQ(family, L"Windows");
    EXPECT_EQ(name, Utils::VersionName(running));
    Utils::GetReportedOsVersion(family, name);
    EXPECT_EQ(family, L"Windows");
    EXPECT_EQ(name, Utils::ReportedVersionName(running, true));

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
    const Utils::NetworkVerdict verdict = Utils::NetworkVerdictOf(state);
    const uint32_t flags = Utils::NetworkFlagsOf(state);
    constexpr uint32_t kInternet = 0x40 | 0x400; // IPv4 or IPv6 internet
    ASSERT_LE(state >> 16, 2u) << std::hex << state;
    if (verdict == Utils::NetworkVerdict::Online && state != 0) {
        EXPECT_NE(flags & kInternet, 0u) << std::hex << state;
    }
    if (verdict == Utils::NetworkVerdict::NoInternet) {
        EXPECT_EQ(flags & kInternet, 0u) << std::hex << state;
    }
}
