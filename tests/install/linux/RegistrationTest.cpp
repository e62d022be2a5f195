/*
 * Exercises what happens after a package has run. PostInstallValues::Apply collects the facts the
 * package reports, and RegisterInstallation stores them under the current user's product key.
 * EarlierInstallation::Read and DefaultInstallDirectory read them back as a later installer would.
 * WriteHandOverFiles writes set.ini and an analytics ini, and StartProduct launches the product
 * and opens its start page. The fixture points the configuration, application-data, data and
 * public folders into one temporary root, so every file these tests write lands there.
 */
#include "install/Registration.h"

#include "install/EarlierInstallation.h"
#include "install/InstallCodes.h"
#include "install/InstallDirectory.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>

using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WaitUntil;
using TestSupport::WriteFile;

namespace {

// Each test gets its own TempDir. m_Environment is declared after m_Root, so it is destroyed
// first, while the root still exists.
class RegistrationTest : public testing::Test {
protected:
    void SetUp() override {
        m_Environment.Set("XDG_CONFIG_HOME", path("config"));
        m_Environment.Set("APPDATA", path("appdata"));
        m_Environment.Set("XDG_DATA_HOME", path("data"));
        m_Environment.Set("PUBLIC", path("public"));
    }

    // Resolves a name inside the temporary root; nothing is created.
    std::string path(const std::string& relative) const { return (m_Root.path() / relative).string(); }
    static std::wstring wide(const std::string& text) { return Platform::FromUtf8(text); }

    // Reads an [Install] value from the directory's set.ini. The "<absent>" default tells a
    // missing key apart from an empty one.
    std::wstring installValue(const wchar_t* key, const std::string& directory) const {
        return Platform::GetProfileString(L"Install", key, L"<absent>", wide(directory + "/set.ini"), 1024);
    }

    // A program that records its working directory in "marker" beside itself.
    std::string product(const std::string& folder) const {
        // The script writes marker.tmp and then renames it, so a waiting test never reads a
        // half-written marker. pwd records the working directory the product was started in.
        std::filesystem::create_directories(folder);
        std::string program = folder + "/Tovaclip.exe";
        WriteFile(program, "#!/bin/sh\npwd > marker.tmp && mv marker.tmp marker\n");
        // Without the execute bits the product could not be started.
        chmod(program.c_str(), 0755);
        return program;
    }

    TempDir m_Root;
    ScopedEnvironment m_Environment;
};

// Gives nullopt when the key cannot be opened or the value is not set, so a test can assert that
// nothing was registered.
std::optional<std::wstring> registryValue(const wchar_t* name) {
    auto key = Platform::RegistryKey::OpenCurrentUser(kProductRegistryKey, false);
    return key ? key->GetString(name) : std::nullopt;
}

} // namespace

TEST_F(RegistrationTest, ValuesFollowTheInstallFacts) {
    // These are the defaults before any event: kNonStartup, a 3000 top-show delay and the largest
    // 32-bit close delay.
    PostInstallValues values{.InstallDir = L"/chosen/Tovaclip"};
    EXPECT_EQ(values.StartupStyle, kNonStartup);
    EXPECT_EQ(values.TopShowDelay, 3000u);
    EXPECT_EQ(values.FinishCloseDelay, 4294967295u);

    struct Event {
        int32_t code;
        double value;
        std::wstring text;
        bool kept;
    };
    // kept is what Apply returns. A trailing \r is trimmed, so /pkg/Tovaclip\r becomes
    // /pkg/Tovaclip. An empty install path is refused and leaves the earlier one. UNINSTEXE,
    // MESSAGE and SUCCESS set no field.
    const Event events[] = {
        {IST_CODE_INSTPATH, 0, L"/pkg/Tovaclip\r", true},
        {IST_CODE_INSTPATH, 0, L"", false},
        {IST_CODE_EXEPATH, 0, L"/pkg/Tovaclip/Tovaclip.exe\r", true},
        {IST_CODE_UNINSTEXE, 0, L"/pkg/Tovaclip/other", false},
        {IST_CODE_UNINSTEP, 0, L"/pkg/Tovaclip/uninst.ep", true},
        {IST_CODE_STARTURL, 0, L"https://tovaclip.example/welcome", true},
        {IST_CODE_STARTUPSTYLE, 1.0, L"", true},
        {IST_CODE_TOPSHOW, 0.0, L"", true},
        {IST_CODE_FINISHCLOSE, 10000.0, L"", true},
        {IST_CODE_MESSAGE, 0, L"消息", false},
        {IST_CODE_SUCCESS, 0, L"", false},
    };
    for (const Event& e : events)
        EXPECT_EQ(values.Apply(e.code, e.value, e.text), e.kept) << e.code;
    EXPECT_EQ(values.InstallDir, L"/pkg/Tovaclip");
    EXPECT_EQ(values.ProductExecutable, L"/pkg/Tovaclip/Tovaclip.exe");
    EXPECT_EQ(values.RegisteredUninstaller, L"/pkg/Tovaclip/uninst.ep");
    EXPECT_EQ(values.StartPage, L"https://tovaclip.example/welcome");
    EXPECT_EQ(values.StartupStyle, kAutoStartup);
    EXPECT_EQ(values.TopShowDelay, 0u);
    EXPECT_EQ(values.FinishCloseDelay, 10000u);

    // Numbers outside the fields' ranges are clamped, not wrapped.
    struct Number {
        int32_t code;
        double value;
        int64_t expected;
    };
    // Fractions are truncated toward zero: 2.9 gives 2. Values beyond a field's type stop at its
    // limit: 1e12 gives INT32_MAX, 5e9 gives UINT32_MAX, and -5 gives 0 for the unsigned delay.
    // NaN gives 0.
    const Number numbers[] = {
        {IST_CODE_STARTUPSTYLE, 2.9, 2},          {IST_CODE_STARTUPSTYLE, -1.0, -1},
        {IST_CODE_STARTUPSTYLE, 1e12, INT32_MAX}, {IST_CODE_TOPSHOW, -5.0, 0},
        {IST_CODE_FINISHCLOSE, 5e9, UINT32_MAX},  {IST_CODE_FINISHCLOSE, std::nan(""), 0},
    };
    for (const Number& n : numbers) {
        values.Apply(n.code, n.value, L"");
        // Starts from FinishCloseDelay and switches to the field the code names. Values carry over
        // between cases, but each case checks only the field it just set.
        int64_t kept = values.FinishCloseDelay;
        if (n.code == IST_CODE_STARTUPSTYLE)
            kept = values.StartupStyle;
        else if (n.code == IST_CODE_TOPSHOW)
            kept = values.TopShowDelay;
        EXPECT_EQ(kept, n.expected) << n.code << " " << n.value;
    }
}

TEST_F(RegistrationTest, RegistersWhereThePackageInstalled) {
    // The chosen and installed folders differ, so the registered path shows that the package's
    // IST_CODE_INSTPATH report wins over the folder the installer chose.
    const std::string chosen = path("chosen/Tovaclip");
    const std::string installed = path("pkg/Tovaclip");
    struct Case {
        const char* name;
        std::optional<std::string> registered; // 3003, relative to the installation
        std::vector<std::string> files;
        std::optional<std::string> expected; // relative to the installation
        bool nextDefaultIsHere;              // a later installer proposes this directory
    };
    // An uninstaller is registered only when its file exists: the one reported through 3003, or
    // uninst.ep when nothing is reported. A reported but missing file registers nothing, even with
    // uninst.ep present. A later installer still proposes the folder whenever an uninstaller is
    // found there, which is why the last case says true.
    const Case cases[] = {
        {"no 3003, uninst.ep there", {}, {"uninst.ep"}, "uninst.ep", true},
        {"no 3003, no uninst.ep", {}, {}, {}, false},
        {"3003 there", "bin/remove", {"bin/remove"}, "bin/remove", true},
        // Nothing registered, so the next installer falls back to uninst.ep.
        {"3003 missing", "bin/remove", {"uninst.ep"}, {}, true},
    };
    for (const Case& c : cases) {
        // Each case starts from empty config and pkg folders, then creates only its own files.
        std::filesystem::remove_all(path("config"));
        std::filesystem::remove_all(path("pkg"));
        std::filesystem::create_directories(installed + "/bin");
        for (const std::string& file : c.files)
            WriteFile(installed + "/" + file, "x");

        PostInstallValues values{.InstallDir = wide(chosen)};
        values.Apply(IST_CODE_INSTPATH, 0, wide(installed));
        if (c.registered)
            values.Apply(IST_CODE_UNINSTEP, 0, wide(installed + "/" + *c.registered));
        RegisterInstallation(values);

        EXPECT_EQ(registryValue(L"InstallPath"), wide(installed)) << c.name;
        std::optional<std::wstring> expected;
        if (c.expected)
            expected = wide(installed + "/" + *c.expected);
        EXPECT_EQ(registryValue(L"UnInstallEp"), expected) << c.name;

        // What the next installer makes of it.
        EarlierInstallation earlier = EarlierInstallation::Read();
        EXPECT_EQ(earlier.InstallPath, wide(installed)) << c.name;
        EXPECT_EQ(DefaultInstallDirectory(earlier, {}) == wide(installed), c.nextDefaultIsHere) << c.name;
    }
}

TEST_F(RegistrationTest, HandOverFilesGetANewDeviceIdEachTime) {
    const std::string dir = path("Tovaclip");
    std::filesystem::create_directories(dir);
    // A value already in another section must survive the writes.
    WriteFile(dir + "/set.ini", "[Uninstall]\nIsOverride=false\n");
    // Captured to check that WriteHandOverFiles leaves the process locale as it found it.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    // Taken before writing. Both this and the parsed stamp have whole-second resolution, so the
    // stamp cannot come out earlier.
    const std::time_t before = std::time(nullptr);

    WriteHandOverFiles(wide(dir), L"TovaclipSetup-1.7.9.exe");
    const std::wstring firstId = installValue(L"DeviceID", dir);
    EXPECT_EQ(installValue(L"APPStore", dir), L"TovaclipSetup-1.7.9.exe");
    // Without a setup name, APPStore becomes install_tests and a new DeviceID is drawn.
    WriteHandOverFiles(wide(dir));
    const std::wstring secondId = installValue(L"DeviceID", dir);

    EXPECT_EQ(installValue(L"APPStore", dir), L"install_tests");
    EXPECT_EQ(installValue(L"AppName", dir), L"Tovaclip");
    // 32 hex digits, with no dashes or braces.
    const std::wregex guid(L"[0-9A-Fa-f]{32}");
    EXPECT_TRUE(std::regex_match(firstId, guid)) << Platform::ToUtf8(firstId);
    EXPECT_TRUE(std::regex_match(secondId, guid)) << Platform::ToUtf8(secondId);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(Platform::GetProfileString(L"Uninstall", L"IsOverride", L"", wide(dir + "/set.ini"), 20),
              L"false");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);

    // With APPDATA set by the fixture, the analytics file lies in its QuXinData/Tovaclip folder,
    // and set.ini names that file.
    const std::string analytics = path("appdata/QuXinData/Tovaclip/QXAnalytics.ini");
    EXPECT_EQ(installValue(L"QXAnalyticsIni", dir), wide(analytics));
    std::string stamp =
        Platform::ToUtf8(Platform::GetProfileString(L"Init", L"UpdateTime", L"", wide(analytics), 128));
    ASSERT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << stamp;
    std::tm parsed{};
    std::istringstream(stamp) >> std::get_time(&parsed, "%Y-%m-%d %H:%M:%S");
    // -1 lets mktime decide whether daylight saving applies, since the stamp is local time without
    // that flag.
    parsed.tm_isdst = -1;
    // Written between the clock's readings before and after, whatever time passed between them.
    const std::time_t written = std::mktime(&parsed);
    EXPECT_LE(before, written) << stamp;
    EXPECT_LE(written, std::time(nullptr)) << stamp;
}

TEST_F(RegistrationTest, AnalyticsFolderIsThePerUserDataFolderElseAPrivateSharedOne) {
    const std::string dir = path("Tovaclip");
    // A single 300-character folder name, used for the cases named too long.
    const std::string tooLong = path(std::string(300, 'a'));
    WriteFile(path("not-a-folder"), "");
    struct Case {
        const char* name;
        std::optional<std::string> appData;
        bool sharedFolderTaken;              // another user made "QuXinData" in the shared documents first
        std::optional<std::string> expected; // a pattern; nullopt: no analytics file named
    };
    // APPDATA unset or empty falls back to the data folder. APPDATA naming a file names no
    // analytics file at all. A too-long APPDATA falls back to PUBLIC's Documents. When QuXinData
    // already exists there, a sibling is used, with a dot and six letters or digits. The expected
    // strings are regular expressions.
    const Case cases[] = {
        {"no APPDATA", {}, false, path("data/QuXinData/Tovaclip/QXAnalytics.ini")},
        {"empty APPDATA", "", false, path("data/QuXinData/Tovaclip/QXAnalytics.ini")},
        {"APPDATA is a file", path("not-a-folder"), false, {}},
        {"APPDATA too long to read", tooLong, false,
         path("public/Documents/QuXinData/Tovaclip/QXAnalytics.ini")},
        {"APPDATA too long, shared folder taken", tooLong, true,
         path("public/Documents/QuXinData\\.[A-Za-z0-9]{6}/Tovaclip/QXAnalytics.ini")},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        // public is rebuilt each case, so a QuXinData folder made by one case is gone before the
        // next.
        std::filesystem::remove_all(path("public"));
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(path("public/Documents"));
        const std::string taken = path("public/Documents/QuXinData");
        if (c.sharedFolderTaken) {
            std::filesystem::create_directories(taken);
            // Open to everyone, as if another user had made it first. The code must leave it
            // empty.
            std::filesystem::permissions(taken, std::filesystem::perms::all);
        }
        ScopedEnvironment environment;
        // Assign takes the optional, so the no-APPDATA case runs with the variable unset.
        environment.Assign("APPDATA", c.appData);
        WriteHandOverFiles(wide(dir), L"setup");

        EXPECT_EQ(installValue(L"AppName", dir), L"Tovaclip") << c.name;
        std::string named = Platform::ToUtf8(installValue(L"QXAnalyticsIni", dir));
        if (!c.expected) {
            EXPECT_EQ(named, "<absent>") << c.name;
            continue;
        }
        EXPECT_TRUE(std::regex_match(named, std::regex(*c.expected))) << c.name << ": " << named;
        // The named file must exist and carry an UpdateTime, not merely be named.
        EXPECT_FALSE(Platform::GetProfileString(L"Init", L"UpdateTime", L"", wide(named), 128).empty())
            << c.name;
        if (c.sharedFolderTaken) {
            EXPECT_TRUE(std::filesystem::is_empty(taken))
                << c.name << ": nothing written into another's folder";
        }
    }
}

TEST_F(RegistrationTest, StartProductOpensLongStartPagesAndStartsAnExistingProduct) {
    TempDir bin;
    const std::string record = bin.path().string() + "/opened";
    // An xdg-open placed first on PATH that only appends its first argument to the opened file, so
    // the pages passed to it can be checked.
    WriteFile(bin.path() / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + record + "'\n");
    chmod((bin.path() / "xdg-open").c_str(), 0755);
    m_Environment.Set("PATH", bin.path().string() + ":" + std::getenv("PATH"));

    const std::string folder = path("pkg/Tovaclip");
    PostInstallValues values{.InstallDir = wide(folder)};
    // The trailing \r is there to show that StartProduct trims it before starting the program.
    values.ProductExecutable = wide(product(folder)) + L"\r";
    values.StartPage = L"abcde";
    int pumped = 0;
    // The pump is called exactly once, and the marker must not exist yet when it runs.
    EXPECT_TRUE(StartProduct(values, [&] {
        EXPECT_FALSE(std::filesystem::exists(folder + "/marker"));
        ++pumped;
    }));
    EXPECT_EQ(pumped, 1);
    // The product runs on its own, so the test waits for the marker. Its content shows the
    // product's folder was its working directory.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder + "/marker"); }));
    EXPECT_EQ(ReadFile(folder + "/marker"), folder + "\n");

    // A product that is not there is skipped silently; the page is still opened.
    values.ProductExecutable = wide(folder + "/missing.exe");
    values.StartPage = L"a.test";
    EXPECT_FALSE(StartProduct(values, [&] { ++pumped; }));
    EXPECT_EQ(pumped, 1);
    // The record holds only a.test, so the earlier page, abcde, never reached xdg-open.
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(record).find('\n') != std::string::npos; }));
    EXPECT_EQ(ReadFile(record), "a.test\n");
    // With empty values and no pump, nothing is started and the result is false.
    EXPECT_FALSE(StartProduct(PostInstallValues{}, {}));
}

// The package's console names these paths; the working directory must never complete one, and no
// ".." may lead a later installer out of the folder.
TEST_F(RegistrationTest, PathsThatAreNotAbsoluteOrClimbAreNeverRegisteredWrittenOrStarted) {
    const std::string folder = path("pkg/Tovaclip");
    product(folder);
    WriteFile(folder + "/uninst.ep", "x");
    const std::filesystem::path before = std::filesystem::current_path();
    // From pkg, both the relative Tovaclip and the climbing path reach the real product folder.
    // Only the paths' form can keep them out.
    std::filesystem::current_path(path("pkg"));

    for (const std::string& directory : {std::string("Tovaclip"), folder + "/../Tovaclip"}) {
        PostInstallValues values{.InstallDir = wide(directory)};
        values.ProductExecutable = wide(directory + "/Tovaclip.exe");
        RegisterInstallation(values);
        WriteHandOverFiles(values.InstallDir, L"TovaclipSetup.exe");
        EXPECT_EQ(registryValue(L"InstallPath"), std::nullopt) << directory;
        EXPECT_FALSE(StartProduct(values, {})) << directory;
    }
    // No set.ini and no marker means neither the hand-over files nor the product touched the
    // folder.
    EXPECT_FALSE(std::filesystem::exists(folder + "/set.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/marker"));

    // A directory of its own, with an uninstaller named relative to the working directory: the
    // directory is registered, the uninstaller is not.
    PostInstallValues values{.InstallDir = wide(folder), .RegisteredUninstaller = L"Tovaclip/uninst.ep"};
    // Registered while the working directory is still pkg, where the relative uninstaller name
    // would resolve.
    RegisterInstallation(values);
    // Restored so that later tests do not inherit pkg as their working directory.
    std::filesystem::current_path(before);
    EXPECT_EQ(registryValue(L"InstallPath"), wide(folder));
    EXPECT_EQ(registryValue(L"UnInstallEp"), std::nullopt);
}
