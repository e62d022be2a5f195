/*
 * Tests CUnInstaller by running the sample package, copied under the uninstaller's name, against
 * an earlier installation directory that holds four files. runUninstaller sets the scenario
 * variable, runs the uninstaller to its end, and returns the recorded events, and on request its
 * command line. The tests check the events of a normal run and of scripted failures, count the
 * files left behind, and cover a missing uninstaller and an overlong directory.
 */
#include "install/UnInstaller.h"

#include "install/ConsoleRun.h"
#include "install/InstallCodes.h"
#include "tests/install/SamplePackage.h"
#include "tests/support/Machine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// FilesLeft counts these names, so 4 means nothing was removed and 0 means all were.
const char* const kInstalledFiles[] = {"Tovaclip.exe", "config.ini", "uninst.ep", "set.ini"};

// An earlier installation in a directory with a blank, and the installer's copy of its uninstaller.
class EarlierInstallation {
public:
    // m_Uninstaller is declared before m_Dir, so it is built first and its Dir() is ready here;
    // swapping the two declarations would read an object that is not yet constructed.
    EarlierInstallation() : m_Dir(m_Uninstaller.Dir() / "earlier Tovaclip") {
        fs::create_directories(m_Dir);
        for (const char* name : kInstalledFiles)
            TestSupport::WriteFile(m_Dir / name, "installed\n");
    }

    std::wstring Uninstaller() const { return m_Uninstaller.WidePath(); }
    const fs::path& Dir() const { return m_Dir; }

    // Each fs::exists result adds 0 or 1, so the count runs from 0 to 4.
    int FilesLeft() const {
        int left = 0;
        for (const char* name : kInstalledFiles)
            left += fs::exists(m_Dir / name);
        return left;
    }

private:
    SamplePackage m_Uninstaller{"Tovaclip_un_asa.exe"};
    fs::path m_Dir;
};

std::vector<Event> runUninstaller(const std::wstring& path, const std::wstring& dir,
                                  const std::string& scenario, std::wstring* commandLine = nullptr) {
    // An empty scenario picks the sample's default behaviour; the variable stays set until the
    // function returns.
    ScopedEnvironment variable("TOVACLIP_SAMPLE_UNINSTALL_SCENARIO", scenario);
    ReportRecorder recorder;
    {
        CUnInstaller uninstaller(recorder.Callback(), path, dir);
        uninstaller.Start();
        // The command line is read after Start returns and before the uninstaller is destroyed at
        // the end of the block.
        if (commandLine)
            *commandLine = uninstaller.CommandLine();
    }
    return recorder.Events();
}

} // namespace

TEST(UnInstaller, RunsTheUninstallerWhichRemovesTheInstallation) {
    EarlierInstallation earlier;
    std::wstring commandLine;
    std::vector<Event> events = runUninstaller(earlier.Uninstaller(), Wide(earlier.Dir()), "", &commandLine);

    // A normal run reports progress 0, 0.5 and 1 and then success; the files go, but the directory
    // itself must remain.
    std::vector<Event> expected{{UNIST_CODE_PROGRESS, 0.0, L""},
                                {UNIST_CODE_PROGRESS, 0.5, L""},
                                {UNIST_CODE_PROGRESS, 1.0, L""},
                                {UNIST_CODE_SUCCESS, 0.0, L""}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(earlier.FilesLeft(), 0) << "\"_?=\" reached the uninstaller whole, blank and all";
    EXPECT_TRUE(fs::is_directory(earlier.Dir()));

    // The expected flags come from this machine's own admin facts, so the expectation follows
    // whatever account runs the test.
    const MachineAdminFacts facts = ThisMachinesAdminFacts();
    EXPECT_EQ(commandLine, earlier.Uninstaller() + L" /S -adminact=" +
                               BoolText(facts.consoleUserIsAdministrator) + L" -authorizationact=" +
                               BoolText(facts.elevated) + L" -console=show _?=" + Wide(earlier.Dir()));
}

// "linger" must report failure yet still leave the marker file, so the run waits for the
// uninstaller to exit; "nofinal" gets success with 1.0 after its last progress.
TEST(UnInstaller, OutcomesFollowTheUninstallersWords) {
    const Event started{UNIST_CODE_PROGRESS, 0.0, L""};
    const Event half{UNIST_CODE_PROGRESS, 0.5, L""};
    const Event failed{UNIST_CODE_ERROR, 0.0, L"安装包卸载失败"};
    struct Case {
        std::string scenario;
        std::vector<Event> events;
        int filesLeft;
    } cases[] = {
        {"fail", {started, half, failed}, 4},
        // Reported at once, and no success follows when it exits.
        {"linger", {started, half, failed}, 4},
        {"nofinal", {started, half, {UNIST_CODE_PROGRESS, 1.0, L""}, {UNIST_CODE_SUCCESS, 1.0, L""}}, 0},
    };
    for (const Case& c : cases) {
        // A fresh installation for each case, so every case starts with all four files present.
        EarlierInstallation earlier;
        EXPECT_EQ(runUninstaller(earlier.Uninstaller(), Wide(earlier.Dir()), c.scenario), c.events)
            << c.scenario;
        EXPECT_EQ(earlier.FilesLeft(), c.filesLeft) << c.scenario;
        if (c.scenario == "linger") {
            EXPECT_TRUE(fs::exists(earlier.Dir() / "uninstaller-ended"))
                << "the run ended before the uninstaller";
        }
    }
}

TEST(UnInstaller, StartFailures) {
    EarlierInstallation earlier;
    // A missing uninstaller fails with 1.0 before any progress is reported.
    EXPECT_EQ(runUninstaller(Wide(earlier.Dir() / "missing_un_.exe"), Wide(earlier.Dir()), ""),
              (std::vector<Event>{{UNIST_CODE_FAIL, 1.0, L"可执行卸载文件不存在"}}));
    // Over 1023 characters: refused, never cut.
    EXPECT_EQ(runUninstaller(earlier.Uninstaller(), Wide(earlier.Dir() / std::string(1000, 'd')), ""),
              (std::vector<Event>{{UNIST_CODE_PROGRESS, 0.0, L""}, {UNIST_CODE_FAIL, 2.0, L""}}));
    // Neither failed start removed any file.
    EXPECT_EQ(earlier.FilesLeft(), 4);
}
