/*
 * Tests CInstaller, which runs a package with a built command line, reads its output line by line
 * and reports each step as a code, a value and a text through its callback. The command-line test
 * checks the one text against its split arguments; the others run the sample package in scenarios
 * chosen through an environment variable and compare the recorded events with expected lists,
 * often after dropping progress events. Facts for a directory come from installFacts, and failures
 * to start carry numeric values.
 */
#include "install/Installer.h"

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "tests/install/PackageRun.h"
#include "tests/install/SamplePackage.h"
#include "tests/support/Machine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedSettings.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(InstallerCommandLine, IsOneTextAndTheSameCallAsArguments) {
    struct Case {
        std::wstring installDir;
        std::wstring language;
        std::wstring instCmd;
        std::wstring commandLine;
        std::vector<std::wstring> arguments;
    } cases[] = {
        {L"/opt/my \"apps\" /S",
         L"zh_CN",
         L"-channel=\"web site\" -x",
         L"\"/dl/Tovaclip setup.exe\" /S -console=show -version=1.0.0 -adminact=true -authorizationact=false "
         L"-dsc=true -ssc=false -inslang=\"zh_CN\" -channel=\"web site\" -x -instdir=\"/opt/my \"apps\" /S\" "
         L"/D=/opt/my \"apps\" /S",
         {L"/dl/Tovaclip setup.exe", L"/S", L"-console=show", L"-version=1.0.0", L"-adminact=true",
          L"-authorizationact=false", L"-dsc=true", L"-ssc=false", L"-inslang=zh_CN", L"-channel=web site",
          L"-x", L"-instdir=/opt/my \"apps\" /S", L"/D=/opt/my \"apps\" /S"}},
        // Empty directory and language leave their switches out.
        {L"",
         L"",
         L"",
         L"\"/dl/Tovaclip setup.exe\" /S -console=show -version=1.0.0 -adminact=true -authorizationact=false "
         L"-dsc=true -ssc=false",
         {L"/dl/Tovaclip setup.exe", L"/S", L"-console=show", L"-version=1.0.0", L"-adminact=true",
          L"-authorizationact=false", L"-dsc=true", L"-ssc=false"}},
    };
    for (const Case& c : cases) {
        // The case's extra switches, which the command line places after -inslang.
        InstCmd instCmd(c.instCmd);
        // The package path arrives already quoted; the command line starts with it and the
        // arguments list it unquoted.
        CInstaller installer([](int32_t, double, const wchar_t*) {}, L"\"/dl/Tovaclip setup.exe\"", L"", true,
                             false, false);
        installer.m_InstallDir = c.installDir;
        installer.m_InstallLanguage = c.language;
        installer.m_AdminAct = true;
        installer.m_AuthorizationAct = false;
        installer.m_DesktopShortcut = true;
        installer.m_QuickLaunchShortcut = false;
        // Both forms must name the same call: the quotes around the -inslang and -channel values
        // vanish from the arguments, while those inside the directory stay.
        EXPECT_EQ(installer.BuildCommandLine(), c.commandLine);
        EXPECT_EQ(installer.BuildArguments(), c.arguments);
    }
}

TEST(Installer, InstallsTheSampleProductAndReportsItsFacts) {
    SamplePackage package;
    // A folder name with a space and non-ASCII characters, so quoting and UTF-8 handling of the
    // directory are both exercised.
    fs::path dir = package.Dir() / u8"Tovaclip 安装";
    std::vector<Event> events;
    int32_t codePage = -1;
    // The callback runs on the installer before the package starts, setting the language and
    // noting the code page seen then.
    events = runPackage(quoted(package.WidePath()), Wide(dir), "", [&](CInstaller& installer) {
        installer.m_InstallLanguage = L"zh_CN";
        codePage = installer.CodePage();
    });

    // Progress values follow the package's own lines, in order, before the facts.
    std::vector<Event> expected{{IST_CODE_START, 0.0, L""},    {IST_CODE_PROGRESS, 0.0, L""},
                                {IST_CODE_PROGRESS, 0.1, L""}, {IST_CODE_PROGRESS, 0.4, L""},
                                {IST_CODE_PROGRESS, 0.7, L""}, {IST_CODE_PROGRESS, 0.9, L""}};
    expected = concat(expected, installFacts(Wide(dir)));
    // A final progress of 1.0 comes before success, whose value is 0.0.
    expected = concat(expected, {{IST_CODE_PROGRESS, 1.0, L""}, {IST_CODE_SUCCESS, 0.0, L""}});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(codePage, 0) << "the system code page until the package names one";

    // The package writes the chosen language into config.ini in the install folder.
    EXPECT_EQ(TestSupport::ReadFile(dir / "config.ini"), "[Install]\nLanguage=zh_CN\n");
    for (const char* name : {"Tovaclip.exe", "uninst.ep"}) {
        // The sample package copies itself under both names, so each size equals the package's
        // own.
        EXPECT_EQ(fs::file_size(dir / name), fs::file_size(package.Path())) << name;
        EXPECT_TRUE(Runnable(dir / name)) << name;
    }
}

TEST(Installer, OutcomesFollowThePackagesLastWords) {
    SamplePackage package;
    struct Case {
        std::string scenario;
        std::function<std::vector<Event>(const std::wstring& dir)> expected;
    } cases[] = {
        {"fail",
         [](auto&) {
             // The plain failure scenario gives value 0.0 and the installer's default text.
             return std::vector<Event>{{IST_CODE_FAIL, 0.0, L"安装包安装失败"}};
         }},
        {"error=磁盘已满 (disk full)",
         [](auto&) {
             // An error line's text passes through intact, non-ASCII characters included, with
             // value 1000.0.
             return std::vector<Event>{{IST_CODE_FAIL, 1000.0, L"磁盘已满 (disk full)"}};
         }},
        // Without a final line the run counts as a success, whatever the exit code.
        {"nofinal,exitcode=3",
         [](auto& dir) {
             // Exit code 3 still counts as success; the value 1.0 sets it apart from a success the
             // package announced.
             return concat(installFacts(dir), {{IST_CODE_SUCCESS, 1.0, L""}});
         }},
        // A package that died installed nothing: a failure, never a success to register.
        {"crash",
         [](auto&) {
             // The crash carries the sample's crash value, and its name appears in the text.
             return std::vector<Event>{
                 {IST_CODE_FAIL, kSampleCrash.value, L"安装包异常退出（" + kSampleCrash.name + L"）"}};
         }},
        // 1 MiB after the final line: the package can only exit if the pipe is kept empty.
        {"afterfinal",
         [](auto& dir) {
             // Passes only if the installer keeps reading after the final line.
             return concat(installFacts(dir), {{IST_CODE_SUCCESS, 0.0, L""}});
         }},
        {"crlf",
         [](auto& dir) {
             return concat(installFacts(dir), {{IST_CODE_SUCCESS, 0.0, L""}});
         }},
        // Lines written in pieces, a UTF-8 character of the directory cut between two of them.
        {"split",
         [](auto& dir) {
             return concat(installFacts(dir), {{IST_CODE_SUCCESS, 0.0, L""}});
         }},
        {"flood",
         [](auto& dir) {
             return concat(installFacts(dir), {{IST_CODE_SUCCESS, 0.0, L""}});
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        // index gives each scenario its own non-ASCII folder, so no two runs share a directory.
        fs::path dir = package.Dir() / (u8"安装 " + fs::path(std::to_string(index++)).u8string());
        std::vector<Event> events = runPackage(quoted(package.WidePath()), Wide(dir), c.scenario);
        // Every scenario first reports start, then a progress of 0.0.
        ASSERT_GE(events.size(), 2u) << c.scenario;
        EXPECT_EQ(events[0], (Event{IST_CODE_START, 0.0, L""})) << c.scenario;
        EXPECT_EQ(events[1], (Event{IST_CODE_PROGRESS, 0.0, L""})) << c.scenario;
        // withoutProgress drops the progress events, leaving start, facts and outcome to compare.
        EXPECT_EQ(withoutProgress(events), concat({{IST_CODE_START, 0.0, L""}}, c.expected(Wide(dir))))
            << c.scenario;
        if (c.scenario == "flood") {
            EXPECT_GT(events.size(), 20000u) << "every progress line of the flood is read";
        }
        if (c.scenario == "crlf" || c.scenario == "split") {
            // These scenarios must still have installed the product executable.
            EXPECT_TRUE(fs::exists(dir / "Tovaclip.exe")) << c.scenario;
        }
    }
}

TEST(Installer, CodePage936OutputIsDecodedFromTheLineAfterTheSwitch) {
    SamplePackage package;
    fs::path dir = package.Dir() / u8"视频转换 安装目录";
    ScopedEnvironment variable("TOVACLIP_SAMPLE_SCENARIO", "cp936");
    ReportRecorder recorder;
    CInstaller installer(recorder.Callback(), quoted(package.WidePath()), Wide(dir), false, true, false);
    // Start returns before its run finishes, so two runs can be requested back to back.
    installer.Start();
    // Waits for the first run.
    installer.Start();
    auto successes = [&] {
        int count = 0;
        for (const Event& event : recorder.Events())
            count += event.code == IST_CODE_SUCCESS;
        return count;
    };
    // The runs finish apart from the test, which waits for two success events.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return successes() == 2; }));

    std::vector<Event> once = concat({{IST_CODE_START, 0.0, L""}}, installFacts(Wide(dir)));
    once.push_back({IST_CODE_SUCCESS, 0.0, L""});
    EXPECT_EQ(withoutProgress(recorder.Events()), concat(once, once))
        << "each Start waits for the earlier run, so the runs never mix";
    EXPECT_EQ(installer.CodePage(), 936) << "kept from one run to the next";
}

TEST(Installer, StartFailuresAreReportedWithTheirValue) {
    SamplePackage package;
    // Two folder levels of 250 characters each; standing twice, the directory pushes the command
    // line past 1023 characters.
    const fs::path longDir = package.Dir() / std::string(250, 'd') / std::string(250, 'd');
    struct Case {
        std::wstring packagePath;
        std::wstring installDir;
        std::vector<Event> events;
    } cases[] = {
        {L"", L"/opt/x", {{IST_CODE_START, 0.0, L""}, {IST_CODE_FAIL, 1.0, L""}}},
        {quoted(Wide(package.Dir() / "missing.exe")),
         L"/opt/x",
         {{IST_CODE_START, 0.0, L""}, {IST_CODE_PROGRESS, 0.0, L""}, {IST_CODE_FAIL, 2.0, L""}}},
        // The directory stands twice on the command line: over 1023 characters, refused, never cut.
        {quoted(package.WidePath()),
         Wide(longDir),
         {{IST_CODE_START, 0.0, L""}, {IST_CODE_PROGRESS, 0.0, L""}, {IST_CODE_FAIL, 2.0, L""}}},
    };
    // An empty package path fails with value 1.0 before any progress; a missing executable or an
    // over-long command line fails with 2.0 after the first progress.
    for (const Case& c : cases)
        EXPECT_EQ(runPackage(c.packagePath, c.installDir, ""), c.events);
    EXPECT_FALSE(fs::exists(longDir.parent_path())) << "the package never started";
}
