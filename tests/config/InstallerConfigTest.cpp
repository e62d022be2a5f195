/*
 * Tests how InstallerConfig is built from an installer path. The path's folder may hold
 * QuxinInstallerConfig.ini; its [Install] values replace the defaults, and ApplyArguments then
 * lays command-line options over the result. Each test or table case builds the file in a fresh
 * TempDir, so no file carries over from an earlier case. The last test checks that Instance hands
 * out snapshots: ScopedSettings publishes another one and puts the old one back when its scope
 * ends, and nothing it does changes a snapshot read earlier.
 */
#include "config/InstallerConfig.h"
#include "tests/support/ScopedSettings.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::TempDir;

namespace {

// A settings record for an installer at <dir>/TovaclipSetup, with `settings` as its settings file
// (none when null).
InstallerConfig configWith(const TempDir& dir, const char* settings) {
    // The file must exist before the constructor runs, because the constructor reads it from the
    // installer path's folder.
    if (settings)
        TestSupport::WriteFile(dir.path() / "QuxinInstallerConfig.ini", settings);
    return InstallerConfig(dir.wide() + L"/TovaclipSetup");
}

} // namespace

// Having no file differs from having an empty one: here IsCheckNet stays false, but the table
// below expects an empty [Install] section to turn it on.
TEST(InstallerConfig, DefaultsWithoutSettingsFile) {
    TempDir dir;
    InstallerConfig config = configWith(dir, nullptr);
    EXPECT_EQ(config.m_ExeName, L"TovaclipSetup");
    EXPECT_EQ(config.m_DownloadUrl, kDefaultDownloadUrl);
    EXPECT_EQ(config.m_DownloadType, 1);
    EXPECT_FALSE(config.m_IsCheckNet);
    EXPECT_TRUE(config.m_IsEnableAppAnalytics);
    EXPECT_EQ(config.m_DownloadScale, 0.7);
    EXPECT_EQ(config.m_DlAppNameSuffix, L".downloader");
    EXPECT_EQ(config.m_LanguageIndex, -1);
    EXPECT_FALSE(config.m_InsNew);
    EXPECT_TRUE(config.m_HttpReady);
}

// Scale and type are read from their leading number, so "0.5x" gives 0.5 and "abc" gives 0. A
// value past 1, a negative one, or one that overflows keeps the default. Section and key names
// match in any case, and every ${ROUTE} in the address is replaced, not just the first.
TEST(InstallerConfig, SettingsFileCases) {
    struct Case {
        const char* name;
        const char* file;
        int type;
        bool checkNet, analytics;
        double scale;
        std::wstring url;
    } cases[] = {
        {"empty section turns the checks on", "[Install]\n", 1, true, true, 0.7, kDefaultDownloadUrl},
        {"no section at all", "; nothing\n", 1, true, true, 0.7, kDefaultDownloadUrl},
        {"True is not true", "[Install]\nIsCheckNet=True\nIsEnableAppAnalytics=false\n", 1, false, false, 0.7,
         kDefaultDownloadUrl},
        {"scale abc is 0", "[Install]\nDownloadScale=abc\n", 1, true, true, 0.0, kDefaultDownloadUrl},
        {"scale 0.5x is 0.5", "[Install]\nDownloadScale= 0.5x\n", 1, true, true, 0.5, kDefaultDownloadUrl},
        {"scale beyond the bar keeps 0.7", "[Install]\nDownloadScale=3.7\n", 1, true, true, 0.7,
         kDefaultDownloadUrl},
        {"negative scale keeps 0.7", "[Install]\nDownloadScale=-0.5\n", 1, true, true, 0.7,
         kDefaultDownloadUrl},
        {"scale out of range keeps 0.7", "[Install]\nDownloadScale=1e999\n", 1, true, true, 0.7,
         kDefaultDownloadUrl},
        {"type digits", "[install]\ndownloadtype=3\n", 3, true, true, 0.7, kDefaultDownloadUrl},
        {"type without digits is 0", "[Install]\nDownloadType=x\n", 0, true, true, 0.7, kDefaultDownloadUrl},
        {"type out of range keeps 1", "[Install]\nDownloadType=99999999999\n", 1, true, true, 0.7,
         kDefaultDownloadUrl},
        {"BOM and CRLF", "\xEF\xBB\xBF[Install]\r\nDownloadType=2\r\nDownloadUrl=http://h/a\r\n", 2, true,
         true, 0.7, L"http://h/a"},
        {"route replaced twice", "[Install]\nDownloadUrl=http://h/${ROUTE}/x/${ROUTE}\n", 1, true, true, 0.7,
         L"http://h/download_silent/x/download_silent"},
    };
    // A new directory for each case keeps the previous case's settings file from being read.
    for (const auto& c : cases) {
        TempDir dir;
        InstallerConfig config = configWith(dir, c.file);
        EXPECT_EQ(config.m_DownloadType, c.type) << c.name;
        EXPECT_EQ(config.m_IsCheckNet, c.checkNet) << c.name;
        EXPECT_EQ(config.m_IsEnableAppAnalytics, c.analytics) << c.name;
        EXPECT_EQ(config.m_DownloadScale, c.scale) << c.name;
        EXPECT_EQ(config.m_DownloadUrl, c.url) << c.name;
    }
}

// The 300-character value is cut to 259, and the keys after it are still read. The version key is
// written in the file with its m_ prefix.
TEST(InstallerConfig, SettingsStringsAreCutTo259Characters) {
    TempDir dir;
    std::string file =
        "[Install]\nInstCmd=" + std::string(300, 'a') + "\nDlAppNameSuffix=.x\nm_DlAppVersion=2.0\n";
    InstallerConfig config = configWith(dir, file.c_str());
    EXPECT_EQ(config.m_InstCmd, std::wstring(259, L'a'));
    EXPECT_EQ(config.m_DlAppNameSuffix, L".x");
    EXPECT_EQ(config.m_DlAppVersion, L"2.0");
}

// Each list starts with the program path, which ApplyArguments passes over. Option names are
// case-sensitive lowercase, the first occurrence wins, and the value is everything after the first
// '=', so "3=4" reads as 3. A non-numeric language gives 0, while one too large for the field
// keeps -1. Only the exact text "true" sets insnew.
TEST(InstallerConfig, CommandLineCases) {
    struct Case {
        const char* name;
        std::vector<std::wstring> arguments;
        int type, language;
        double scale;
        bool insNew;
    } cases[] = {
        {"nothing given", {L"/p/TovaclipSetup"}, 1, -1, 0.7, false},
        {"first occurrence wins", {L"p", L"-downloadtype=2", L"-downloadtype=3"}, 2, -1, 0.7, false},
        {"language 3", {L"p", L"-language=3"}, 1, 3, 0.7, false},
        {"language x is the first", {L"p", L"-language=x"}, 1, 0, 0.7, false},
        {"language out of range kept", {L"p", L"-language=4294967296"}, 1, -1, 0.7, false},
        {"negative type", {L"p", L"-downloadtype=-1"}, -1, -1, 0.7, false},
        {"insnew alone is false", {L"p", L"-insnew"}, 1, -1, 0.7, false},
        {"insnew true", {L"p", L"-insnew=true"}, 1, -1, 0.7, true},
        {"insnew TRUE is false", {L"p", L"-insnew=TRUE"}, 1, -1, 0.7, false},
        {"options are case-sensitive", {L"p", L"-DownloadType=3"}, 1, -1, 0.7, false},
        {"scale", {L"p", L"-downloadscale=0.25"}, 1, -1, 0.25, false},
        {"scale without a number keeps the share", {L"p", L"-downloadscale=half"}, 1, -1, 0.7, false},
        {"scale nan keeps the share", {L"p", L"-downloadscale=nan"}, 1, -1, 0.7, false},
        {"scale beyond the bar keeps the share", {L"p", L"-downloadscale=3.7"}, 1, -1, 0.7, false},
        {"negative scale keeps the share", {L"p", L"-downloadscale=-1"}, 1, -1, 0.7, false},
        {"value with equals signs", {L"p", L"-downloadtype=3=4"}, 3, -1, 0.7, false},
        {"empty and odd arguments", {L"", L"-", L"=", L"-=x", L"--downloadtype=2"}, 1, -1, 0.7, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Without a settings file, every expected value not named in a case is the default.
        InstallerConfig config = configWith(dir, nullptr);
        config.ApplyArguments(c.arguments);
        EXPECT_EQ(config.m_DownloadType, c.type) << c.name;
        EXPECT_EQ(config.m_LanguageIndex, c.language) << c.name;
        EXPECT_EQ(config.m_DownloadScale, c.scale) << c.name;
        EXPECT_EQ(config.m_InsNew, c.insNew) << c.name;
    }
}

// On the command line "yes" and "1" both turn a flag off, since only "true" counts as true, and an
// option with no '=' sets an empty value.
TEST(InstallerConfig, CommandLineOverridesTheSettingsFile) {
    TempDir dir;
    InstallerConfig config =
        configWith(dir, "[Install]\nDownloadUrl=http://file/x\nIsCheckNet=true\nInstCmd=/a\n");
    config.ApplyArguments({L"p", L"-downloadurl", L"-ischecknet=yes", L"-instcmd=/b c",
                           L"-isenableappanalytics=1", L"-dlappnamesuffix=.s", L"-dlappversion=9"});
    EXPECT_EQ(config.m_DownloadUrl, L""); // a bare -downloadurl empties the address
    EXPECT_FALSE(config.m_IsCheckNet);
    EXPECT_FALSE(config.m_IsEnableAppAnalytics);
    EXPECT_EQ(config.m_InstCmd, L"/b c");
    EXPECT_EQ(config.m_DlAppNameSuffix, L".s");
    EXPECT_EQ(config.m_DlAppVersion, L"9");
    EXPECT_FALSE(config.m_Silent);
    // A second call still replaces ${ROUTE} in an address given on the command line.
    config.ApplyArguments({L"p", L"-downloadurl=http://h/${ROUTE}.exe", L"-silent=true"});
    EXPECT_TRUE(config.m_Silent);
    EXPECT_EQ(config.m_DownloadUrl, L"http://h/download_silent.exe");
}

// Instance returns a reference to the published snapshot, so a reference taken before
// ScopedSettings must keep its old contents.
TEST(InstallerConfig, ASnapshotReadEarlierStaysAsItWasWhenAnotherIsPublished) {
    const InstallerConfig& earlier = InstallerConfig::Instance();
    const std::wstring url = earlier.m_DownloadUrl;
    {
        ScopedSettings own(
            [](InstallerConfig& settings) { settings.m_DownloadUrl = L"http://127.0.0.1/own"; });
        EXPECT_EQ(InstallerConfig::Instance().m_DownloadUrl, L"http://127.0.0.1/own");
        EXPECT_EQ(earlier.m_DownloadUrl, url) << "a worker holding the earlier snapshot reads it unchanged";
    }
    // Once the scope closes, the earlier snapshot is the published one again.
    EXPECT_EQ(InstallerConfig::Instance().m_DownloadUrl, url);
}
