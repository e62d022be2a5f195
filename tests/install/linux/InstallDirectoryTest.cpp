/*
 * Tests the install directory rules: reading the earlier installation record from the registry,
 * picking the default directory from the admin facts and APPDATA, comparing a path with the
 * default, adding the product folder to a custom choice, and keeping an earlier installation
 * through its set.ini. The fixture points XDG_CONFIG_HOME, XDG_DATA_HOME and PROGRAMFILES into one
 * temporary root and unsets APPDATA, so each case sees only the folders it builds. Most tests are
 * case tables run in a loop, with the case name or text streamed into each failure.
 */
#include "install/InstallDirectory.h"
#include "install/EarlierInstallation.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

using TestSupport::TempDir;
using TestSupport::WriteFile;

namespace {

// Its own registry, data and program-files folders, and no APPDATA unless a case sets one.
class InstallDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        // The config folder is the one the registry test deletes before each case, so every case
        // starts with no earlier values.
        m_Environment.Set("XDG_CONFIG_HOME", (m_Root.path() / "config").string());
        m_Environment.Set("XDG_DATA_HOME", path("data"));
        m_Environment.Set("PROGRAMFILES", programs());
        m_Environment.Unset("APPDATA");
    }

    // All test paths sit under the temporary root; programs() is the root's "programs" folder, the
    // same one set as PROGRAMFILES.
    std::string path(const std::string& relative) const { return (m_Root.path() / relative).string(); }
    std::string programs() const { return path("programs"); }
    static std::wstring wide(const std::string& text) { return Platform::FromUtf8(text); }

    // An earlier installation in "old/Tovaclip", with or without its uninstaller file.
    EarlierInstallation earlier(bool uninstallerPresent) const {
        // create_directories does nothing when the folder exists; removing uninst.ep when absent
        // is asked for stops a file from an earlier call carrying over.
        std::filesystem::create_directories(path("old/Tovaclip"));
        if (uninstallerPresent)
            WriteFile(path("old/Tovaclip/uninst.ep"), "uninstaller");
        else
            std::filesystem::remove(path("old/Tovaclip/uninst.ep"));
        // The record holds both the directory and the uninst.ep path, whether or not that file
        // exists.
        return {wide(path("old/Tovaclip")), wide(path("old/Tovaclip/uninst.ep"))};
    }

    TempDir m_Root;
    ScopedEnvironment m_Environment;
};

// From the cases below, the first field is whether the console user is an administrator and the
// second whether the installer is elevated; only kAdministrator has both.
constexpr AdminFacts kAdministrator{true, true};
constexpr AdminFacts kUser{false, false};

} // namespace

// Rules checked: a missing or empty UnInstallEp becomes InstallPath plus "uninst.ep" without a
// doubled separator; an UnInstallEp alone is kept with an empty path; an empty InstallPath yields
// nothing; a relative path or a ".." step in either value empties both.
TEST_F(InstallDirectoryTest, EarlierInstallationComesFromTheRegistry) {
    struct Case {
        const char* name;
        std::optional<std::wstring> installPath, unInstallEp;
        std::wstring expectedPath, expectedUninstaller;
    };
    const Case cases[] = {
        {"no key", std::nullopt, std::nullopt, L"", L""},
        {"InstallPath only", L"/apps/Tovaclip", std::nullopt, L"/apps/Tovaclip", L"/apps/Tovaclip/uninst.ep"},
        {"InstallPath with a separator", L"/apps/Tovaclip/", std::nullopt, L"/apps/Tovaclip/",
         L"/apps/Tovaclip/uninst.ep"},
        {"both values", L"/apps/Tovaclip", L"/apps/Tovaclip/bin/remove", L"/apps/Tovaclip",
         L"/apps/Tovaclip/bin/remove"},
        {"empty UnInstallEp", L"/apps/Tovaclip", L"", L"/apps/Tovaclip", L"/apps/Tovaclip/uninst.ep"},
        {"UnInstallEp only", std::nullopt, L"/apps/x/uninst.ep", L"", L"/apps/x/uninst.ep"},
        {"empty InstallPath", L"", std::nullopt, L"", L""},
        // Values anyone who can write the registry may have put there: the record is refused whole.
        {"relative InstallPath", L"apps/Tovaclip", std::nullopt, L"", L""},
        {"InstallPath climbing out", L"/apps/../etc", std::nullopt, L"", L""},
        {"relative UnInstallEp", L"/apps/Tovaclip", L"uninst.ep", L"", L""},
        {"UnInstallEp climbing out", L"/apps/Tovaclip", L"/apps/Tovaclip/../../bin/sh", L"", L""},
    };
    for (const Case& c : cases) {
        // Deleting the config folder clears what the previous case wrote into the registry.
        std::filesystem::remove_all(path("config"));
        // The key is opened only when a case has a value, so "no key" reads with no key at all;
        // ASSERT_TRUE stops the test if it cannot be opened.
        if (c.installPath || c.unInstallEp) {
            auto key = Platform::RegistryKey::OpenCurrentUser(kProductRegistryKey, true);
            ASSERT_TRUE(key);
            if (c.installPath)
                key->SetString(L"InstallPath", *c.installPath);
            if (c.unInstallEp)
                key->SetString(L"UnInstallEp", *c.unInstallEp);
        }
        EarlierInstallation read = EarlierInstallation::Read();
        EXPECT_EQ(read.InstallPath, c.expectedPath) << c.name;
        EXPECT_EQ(read.UnInstallEp, c.expectedUninstaller) << c.name;
    }
}

// Rules checked: an earlier installation whose uninstaller exists wins; otherwise both facts true
// give APPDATA/parvo/Tovaclip, or the XDG data folder when APPDATA is empty or unset, and any
// false fact, or an APPDATA of 300 or more characters, gives PROGRAMFILES/Tovaclip.
TEST_F(InstallDirectoryTest, DefaultDirectory) {
    const std::string appData = path("appdata");
    // More than 300 characters, so results built on it get cut, for example to 259 characters in
    // the last case.
    const std::string longFolder = path(std::string(300, 'p'));
    struct Case {
        const char* name;
        std::optional<bool> uninstallerPresent; // nullopt: no earlier installation
        AdminFacts facts;
        std::optional<std::string> appData;
        std::optional<std::string> programFiles; // nullopt: the fixture's
        std::string expected;
    };
    const Case cases[] = {
        {"earlier installation", true, kAdministrator, appData, {}, path("old/Tovaclip")},
        {"uninstaller deleted", false, kUser, appData, {}, programs() + "/Tovaclip"},
        {"uninstaller deleted, administrator",
         false,
         kAdministrator,
         appData,
         {},
         appData + "/parvo/Tovaclip"},
        {"administrator with APPDATA", {}, kAdministrator, appData, {}, appData + "/parvo/Tovaclip"},
        {"APPDATA ending in a separator", {}, kAdministrator, appData + "/", {}, appData + "/parvo/Tovaclip"},
        // Without APPDATA the per-user data folder is the desktop's own.
        {"administrator without APPDATA", {}, kAdministrator, {}, {}, path("data") + "/parvo/Tovaclip"},
        {"empty APPDATA", {}, kAdministrator, "", {}, path("data") + "/parvo/Tovaclip"},
        {"APPDATA too long to read", {}, kAdministrator, longFolder, {}, programs() + "/Tovaclip"},
        {"console user not an administrator", {}, {false, true}, appData, {}, programs() + "/Tovaclip"},
        {"installer not elevated", {}, {true, false}, appData, {}, programs() + "/Tovaclip"},
        {"user", {}, kUser, appData, {}, programs() + "/Tovaclip"},
        {"long program-files folder", {}, kUser, {}, longFolder, (longFolder + "/Tovaclip").substr(0, 259)},
    };
    for (const Case& c : cases) {
        // A new environment for each case, so its APPDATA and PROGRAMFILES changes apply to that
        // case only.
        ScopedEnvironment environment;
        environment.Assign("APPDATA", c.appData);
        if (c.programFiles)
            environment.Set("PROGRAMFILES", *c.programFiles);
        // earlier() runs only when the case sets uninstallerPresent; otherwise the record is
        // empty.
        EarlierInstallation record =
            c.uninstallerPresent ? earlier(*c.uninstallerPresent) : EarlierInstallation{};
        EXPECT_EQ(DefaultInstallDirectory(record, c.facts), wide(c.expected)) << c.name;
    }
}

// Trailing separators, backslashes and "." steps still match programs()/Tovaclip, but a ".." step,
// a relative path, another letter case, a longer name and a subfolder do not.
TEST_F(InstallDirectoryTest, SameAsDefaultIsLexical) {
    const std::string folder = programs() + "/Tovaclip";
    std::string backslashed = folder;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {folder, true},
        {folder + "/", true},
        {folder + "\\", true},
        {folder + "//", true},
        {programs() + "/./Tovaclip", true},
        {programs() + "/x/../Tovaclip", false}, // a ".." step makes no path at all
        {"programs/Tovaclip", false},           // nor does the working directory
        {backslashed, true},
        {folder + "/sub", false},
        {folder + "2", false},
        {programs() + "/tovaclip", false},
        {programs(), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDefaultInstallDirectory(wide(c.text), {}, kUser), c.expected) << c.text;
}

// The earlier directory, with a trailing separator or given as its parent, yields the earlier
// directory itself; other choices get "/Tovaclip" appended, with backslashes turned to "/", one
// trailing separator dropped and the result cut to 259 characters.
TEST_F(InstallDirectoryTest, CustomDirectoryGetsAProductFolder) {
    const EarlierInstallation record = earlier(true);
    const std::string old = path("old/Tovaclip");
    const std::string longText = "/" + std::string(300, 'd');
    struct Case {
        std::wstring text;
        std::string expected;
    };
    const Case cases[] = {
        {wide(old), old},
        {wide(old + "\\"), old},
        {wide(path("old")), old},
        {wide(programs()), programs() + "/Tovaclip"},
        {L"/data/Apps", "/data/Apps/Tovaclip"},
        {L"/data/Apps/", "/data/Apps/Tovaclip"},
        {L"\\data\\Apps", "/data/Apps/Tovaclip"},
        {L"/data/软件\\Sub", "/data/软件/Sub/Tovaclip"},
        {wide(longText), longText.substr(0, 259)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomInstallDirectory(c.text, record, kUser), wide(c.expected)) << wide(c.expected);
}

// True only when the chosen directory is the record's InstallPath, ignoring a trailing separator,
// and its set.ini has IsOverride=false exactly, in lower case, under [Uninstall].
TEST_F(InstallDirectoryTest, OnlyOverrideFalseInTheSameDirectoryKeepsTheEarlierInstallation) {
    const std::string old = path("old/Tovaclip");
    const std::string other = path("other/Tovaclip");
    struct Case {
        const char* name;
        std::string installPath, chosen;
        std::optional<std::string> setIni; // written into the chosen directory
        bool expected;
    };
    const Case cases[] = {
        {"false", old, old, "[Uninstall]\nIsOverride=false\n", true},
        {"written with a separator", old + "/", old, "[Uninstall]\nIsOverride=false\n", true},
        {"False", old, old, "[Uninstall]\nIsOverride=False\n", false},
        {"0", old, old, "[Uninstall]\nIsOverride=0\n", false},
        {"true", old, old, "[Uninstall]\nIsOverride=true\n", false},
        {"more than false", old, old, "[Uninstall]\nIsOverride=false1\n", false},
        {"another section", old, old, "[Install]\nIsOverride=false\n", false},
        {"no set.ini", old, old, std::nullopt, false},
        {"another directory", old, other, "[Uninstall]\nIsOverride=false\n", false},
        {"no earlier installation", "", old, "[Uninstall]\nIsOverride=false\n", false},
    };
    for (const Case& c : cases) {
        // Both folders are removed each case so a set.ini written earlier cannot decide a later
        // case.
        std::filesystem::remove_all(path("old"));
        std::filesystem::remove_all(path("other"));
        std::filesystem::create_directories(c.chosen);
        if (c.setIni)
            WriteFile(std::filesystem::path(c.chosen) / "set.ini", *c.setIni);
        // The "no earlier installation" case gets an empty InstallPath, so its UnInstallEp is just
        // "/uninst.ep".
        EarlierInstallation record{wide(c.installPath), wide(c.installPath + "/uninst.ep")};
        EXPECT_EQ(KeepsEarlierInstallation(wide(c.chosen), record), c.expected) << c.name;
    }
}
