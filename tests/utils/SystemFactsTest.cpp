/*
 * Checks small system helpers in turn: recursive folder creation, the form of new GUID text,
 * free-space queries, the stopwatch, the mapping of connectivity states to network flags and
 * verdicts, file MD5s and the folder segment of a URL. Each test stands alone, and the ones
 * touching the disk work inside a TempDir.
 */
#include "utils/Folders.h"
#include "utils/Guid.h"
#include "utils/HardDiskManager.h"
#include "utils/Integrity.h"
#include "utils/Network.h"
#include "utils/Stopwatch.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace fs = std::filesystem;
using TestSupport::TempDir;

TEST(Folders, CreateDirectoriesMakesEveryLevel) {
    TempDir dir;
    std::wstring path = dir.wide() + L"/a/b/c";
    EXPECT_TRUE(Utils::CreateDirectories(path));
    EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b" / "c"));
    EXPECT_TRUE(Utils::CreateDirectories(path)); // already there
    // A trailing slash must not make an empty last level fail.
    EXPECT_TRUE(Utils::CreateDirectories(dir.wide() + L"/d/"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "d"));
    // Non-ASCII names must reach the file system intact; the check compares against the UTF-8
    // path.
    EXPECT_TRUE(Utils::CreateDirectories(dir.wide() + L"/安装/目录"));
    EXPECT_TRUE(fs::is_directory(dir.path() / fs::path(u8"安装") / fs::path(u8"目录")));
}

TEST(Folders, CreateDirectoriesRefusesLongPathsAndBlockedLevels) {
    TempDir dir;
    // A last segment of 260 characters makes the path too long, so creation is refused.
    EXPECT_FALSE(Utils::CreateDirectories(dir.wide() + L"/" + std::wstring(260, L'x')));
    TestSupport::WriteFile(dir.path() / "file", "x");
    // A file where a folder should be blocks the level below it.
    EXPECT_FALSE(Utils::CreateDirectories(dir.wide() + L"/file/sub"));
}

TEST(SystemFacts, GuidTextHasItsFixedForm) {
    std::wstring a = Utils::NewGuidText(), b = Utils::NewGuidText();
    // 32 hex digits with no dashes, the 13th being 4 and the 17th one of 8, 9, A or B.
    std::wregex form(L"[0-9A-F]{8}[0-9A-F]{4}4[0-9a-f]{3}[89AB][0-9A-F]{15}");
    EXPECT_TRUE(std::regex_match(a, form)) << a.c_str();
    EXPECT_NE(a, b);
}

TEST(SystemFacts, FreeSpaceOfAFolderNotYetMade) {
    TempDir dir;
    Utils::HardDiskManager disk;
    // The folder does not exist yet; the query must still answer for the volume that would hold
    // it.
    ASSERT_TRUE(disk.CheckFreeSpace(dir.wide() + L"/not/yet/made"));
    EXPECT_GT(disk.m_TotalBytes, 0u);
    // The three counts must nest: available ≤ total free ≤ total.
    EXPECT_LE(disk.m_FreeBytesAvailable, disk.m_TotalFreeBytes);
    EXPECT_LE(disk.m_TotalFreeBytes, disk.m_TotalBytes);
    Utils::HardDiskManager nowhere;
    // A relative path is refused and leaves the totals at zero.
    EXPECT_FALSE(nowhere.CheckFreeSpace(L"relative/path"));
    EXPECT_EQ(nowhere.m_TotalBytes, 0u);
}

TEST(SystemFacts, StopwatchCountsOnlyWhileRunning) {
    Utils::Stopwatch watch;
    EXPECT_EQ(watch.Elapsed(), 0.0f);
    const uint32_t before = Utils::TickCount();
    // The fields are set directly to fake a watch started 2500 ms ago, without sleeping.
    watch.m_StartTick = before - 2500;
    watch.m_Running = true;
    const float elapsed = watch.Elapsed();
    EXPECT_GE(elapsed, 2.5f);
    // The upper bound is the ticks that really passed plus the faked 2500, in seconds.
    EXPECT_LE(elapsed,
              static_cast<float>(Utils::TickCount() - before + 2500) / 1000.0f); // no more than passed
    watch.m_StartTick = Utils::TickCount() + 1000; // started "in the future": the tick wrapped
    // Unsigned subtraction wraps: now − (now + 1000) is 2^32 − 1000 ticks, about 4.29e6 seconds,
    // above the 4.0e6 bound.
    EXPECT_GT(watch.Elapsed(), 4.0e6f);
    watch.Stop();
    EXPECT_EQ(watch.Elapsed(), 0.0f);
}

TEST(Network, ConnectivityStatesMapToFlagsAndVerdicts) {
    using Utils::NetworkVerdict;
    struct Case {
        std::optional<uint32_t> connectivity;
        uint32_t expected;
        NetworkVerdict verdict;
    } cases[] = {
        {std::nullopt, 0, NetworkVerdict::Online}, {0u, 0, NetworkVerdict::Online},
        {1u, 0x10000, NetworkVerdict::Offline},    {2u, 0x20020, NetworkVerdict::NoInternet},
        {3u, 0x20020, NetworkVerdict::NoInternet}, {4u, 0x40, NetworkVerdict::Online},
    };
    // Each connectivity value maps first to a flag word and that word to a verdict; no value and 0
    // both give no flags and count as online.
    for (const auto& c : cases) {
        const uint32_t state = Utils::NetworkStateFromConnectivity(c.connectivity);
        EXPECT_EQ(state, c.expected);
        EXPECT_EQ(Utils::NetworkVerdictOf(state), c.verdict) << std::hex << state;
    }
    // A verdict this build does not know is not taken for online.
    EXPECT_EQ(Utils::NetworkVerdictOf(0x70000), NetworkVerdict::NoInternet);
}

// Windows asks for the flags and then whether the Internet is reached; a question that failed
// answers 0 and false.
TEST(Network, NoFlagsMeanOfflineWhateverTheInternetAnswer) {
    struct Case {
        uint32_t flags;
        bool internet;
        uint32_t expected;
    } cases[] = {
        {0, true, 0x10000},     {0, false, 0x10000},    {0x440, true, 0x440},
        {0x40, false, 0x20040}, {0x20, false, 0x20020},
    };
    // Zero flags give 0x10000 with either answer; otherwise a false answer adds 0x20000 to the
    // flags (0x40 becomes 0x20040), and a true one keeps them.
    for (const auto& c : cases)
        EXPECT_EQ(Utils::NetworkStateFromFlags(c.flags, c.internet), c.expected)
            << c.flags << " " << c.internet;
}

TEST(Integrity, FileMd5ReadsTheWholeFile) {
    TempDir dir;
    struct Case {
        std::string bytes, md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(3000, 'a'), "6ca003d00c9bb4569a4a27d751db7a89"}, // crosses block boundaries (md5sum)
    };
    for (const auto& c : cases) {
        TestSupport::WriteFile(dir.path() / "f", c.bytes);
        EXPECT_EQ(Utils::FileMd5(dir.wide() + L"/f"), c.md5);
    }
    // An empty path and a missing file both give empty text rather than a digest.
    EXPECT_EQ(Utils::FileMd5(L""), "");
    EXPECT_EQ(Utils::FileMd5(dir.wide() + L"/missing"), "");
}

TEST(Integrity, LastDirSegmentIsTheFolderBeforeTheFileName) {
    struct Case {
        std::string url, expected;
    } cases[] = {
        {"http://h/software/0123456789abcdef0123456789abcdef/Tovaclip.exe",
         "0123456789abcdef0123456789abcdef"},
        {"http://host/file.exe", "host"},
        {"file.exe", ""},
        {"/file.exe", ""},
        {"a//b", ""},
    };
    // The result is the segment just before the file name; with no folder before it (no slash, a
    // leading slash, or an empty segment as in "a//b") it is empty.
    for (const auto& c : cases)
        EXPECT_EQ(Utils::LastDirSegment(c.url), c.expected) << c.url;
}
