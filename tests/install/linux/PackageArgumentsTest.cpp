// What only Linux can show: a directory whose name holds quotes (Windows allows none), and a package
// that is a shell script.
#include "tests/install/PackageRun.h"
#include "tests/install/SamplePackage.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The directory name holds quotes and text shaped like the -instdir= and /D= switches. In echoargs
// mode the package reports each argument it received as one message, so any splitting or lost
// quote would change the list below.
TEST(Installer, EachArgumentArrivesWhole) {
    SamplePackage package;
    fs::path dir = package.Dir() / "my \"apps\" -instdir=x /D=y";
    {
        // The quotes group the value, so the package receives -channel=web site as one argument
        // without them.
        InstCmd instCmd(L"-channel=\"web site\"");
        std::vector<Event> events =
            runPackage(quoted(package.WidePath()), Wide(dir), "echoargs",
                       [](CInstaller& installer) { installer.m_InstallLanguage = L"zh_CN"; });
        // The lists are compared element by element, so order counts too. The language and the
        // channel follow the fixed switches, and the directory is passed twice, last as /D=.
        std::vector<std::wstring> expected{L"/S",
                                           L"-console=show",
                                           L"-version=1.0.0",
                                           L"-adminact=false",
                                           L"-authorizationact=true",
                                           L"-dsc=true",
                                           L"-ssc=false",
                                           L"-inslang=zh_CN",
                                           L"-channel=web site",
                                           L"-instdir=" + Wide(dir),
                                           L"/D=" + Wide(dir)};
        EXPECT_EQ(messages(events), expected);
        EXPECT_EQ(events.back(), (Event{IST_CODE_SUCCESS, 0.0, L""}));
        EXPECT_TRUE(fs::exists(dir / "Tovaclip.exe"));
    }

    // Without a directory and a language, their switches are left out.
    std::vector<Event> events = runPackage(quoted(package.WidePath()), L"", "echoargs,fail");
    std::vector<std::wstring> expected = {
        L"/S",        L"-console=show", L"-version=1.0.0", L"-adminact=false", L"-authorizationact=true",
        L"-dsc=true", L"-ssc=false"};
    EXPECT_EQ(messages(events), expected);
}

TEST(Installer, AProcessLeftHoldingTheOutputDoesNotHoldUpTheRun) {
    TestSupport::TempDir dir;
    struct Case {
        const char* lastWords;
        Event last;
    } cases[] = {
        {"echo State=Success", {IST_CODE_SUCCESS, 0.0, L""}},
        {"", {IST_CODE_SUCCESS, 1.0, L""}},
    };
    for (const Case& c : cases) {
        // The package starts a process that inherits its output and outlives it.
        fs::path script = dir.path() / "package.sh";
        TestSupport::WriteFile(script,
                               std::string("#!/bin/sh\nsleep 30 &\necho Message=$!\n") + c.lastWords + "\n");
        std::vector<Event> events = runPackage(quoted(Wide(script)), L"", "");
        ASSERT_EQ(messages(events).size(), 1u);
        pid_t leftOver = std::stoi(messages(events)[0]);
        // Signal 0 only probes whether the process exists. Success means the run returned while
        // the sleeper still held the output.
        EXPECT_EQ(kill(leftOver, 0), 0) << "the run ended while the left-over process still ran";
        // Removes the 30-second sleeper so it does not outlive the case.
        kill(leftOver, SIGKILL);
        // Without a State line the last event is still a success, but its value is 1.0 instead of
        // 0.0.
        EXPECT_EQ(events.back(), c.last);
    }
}
