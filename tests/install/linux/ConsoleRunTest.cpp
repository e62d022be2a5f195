// What both runners share: how a program of the pipeline is started, read and judged when it ends.
#include "install/InstallCodes.h"
#include "install/Installer.h"
#include "install/UnInstaller.h"
#include "tests/install/SamplePackage.h"
#include "tests/support/ReportRecorder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

enum class Runner { Package, Uninstaller };

const char* nameOf(Runner runner) {
    return runner == Runner::Package ? "package" : "uninstaller";
}

// The events of one run and the diagnostic log written meanwhile.
struct ScriptRun {
    std::vector<Event> events;
    std::string log;
};

// Runs the script `body` as the package or as the uninstaller copy, to its end.
ScriptRun runScript(Runner runner, const std::string& body) {
    TestSupport::TempDir dir;
    fs::path script = dir.path() / (runner == Runner::Package ? "setup.exe" : "Tovaclip_un_asa.exe");
    TestSupport::WriteFile(script, "#!/bin/sh\n" + body);
    ReportRecorder recorder;
    ScriptRun run;
    // A child that hangs the runner (input never ending, error pipe never read) fails here.
    TestSupport::Deadline deadline(std::string("the ") + nameOf(runner) + " run of: " + body);
    run.log = TestSupport::CaptureStandardError([&] {
        if (runner == Runner::Package) {
            CInstaller installer(recorder.Callback(), L"\"" + Wide(script) + L"\"", Wide(dir.path()), true,
                                 true, false);
            installer.Start();
        } else {
            CUnInstaller uninstaller(recorder.Callback(), Wide(script), Wide(dir.path()));
            uninstaller.Start();
        }
    });
    run.events = recorder.Events();
    return run;
}

} // namespace

TEST(ConsoleRun, AChattyProgramThatReadsItsInputStillEnds) {
    // 1 MiB on standard error (far more than a pipe holds), then a line read from the input.
    const std::string chatty =
        "yes 'noise from the child' | head -c 1048576 >&2\nread line\necho State=Success\n";
    for (Runner runner : {Runner::Package, Runner::Uninstaller}) {
        ScriptRun run = runScript(runner, chatty);
        ASSERT_FALSE(run.events.empty()) << nameOf(runner);
        Event success = runner == Runner::Package ? Event{IST_CODE_SUCCESS, 0.0, L""}
                                                  : Event{UNIST_CODE_SUCCESS, 0.0, L""};
        EXPECT_EQ(run.events.back(), success) << nameOf(runner);
        // The error output is in the log, but only a bounded part of it.
        EXPECT_NE(run.log.find("standard error: noise from the child"), std::string::npos) << nameOf(runner);
        EXPECT_NE(run.log.find("more bytes not kept"), std::string::npos) << nameOf(runner);
        EXPECT_LT(run.log.size(), 128u * 1024u) << nameOf(runner);
    }
}

TEST(ConsoleRun, AProgramKilledByASignalFailsAndAPlainExitSucceeds) {
    struct Case {
        Runner runner;
        std::string body;
        Event last;
    } cases[] = {
        // Without a final line, any exit code of a normal exit counts as success.
        {Runner::Package, "echo Progress=0.5\nexit 3\n", {IST_CODE_SUCCESS, 1.0, L""}},
        {Runner::Uninstaller, "echo Progress=0.5\nexit 3\n", {UNIST_CODE_SUCCESS, 1.0, L""}},
        // A death by a signal is a failure that says so: 128 + the signal, and its name.
        {Runner::Package,
         "echo Progress=0.5\nkill -SEGV $$\n",
         {IST_CODE_FAIL, 128.0 + SIGSEGV, L"安装包异常退出（SIGSEGV）"}},
        {Runner::Uninstaller,
         "echo Progress=0.5\nkill -KILL $$\n",
         {UNIST_CODE_ERROR, 128.0 + SIGKILL, L"卸载程序异常退出（SIGKILL）"}},
        // A final line decides, however the program ends afterwards.
        {Runner::Package, "echo State=Success\nkill -SEGV $$\n", {IST_CODE_SUCCESS, 0.0, L""}},
    };
    for (const Case& c : cases) {
        ScriptRun run = runScript(c.runner, c.body);
        ASSERT_FALSE(run.events.empty()) << c.body;
        EXPECT_EQ(run.events.back(), c.last) << nameOf(c.runner) << ": " << c.body;
    }
}

TEST(ConsoleRun, ANulByteEndsOnlyTheTextOfItsLine) {
    // Both lines come in one read: the final line after the NUL byte still decides.
    for (Runner runner : {Runner::Package, Runner::Uninstaller}) {
        ScriptRun run = runScript(runner, "printf 'Progress=0.5\\000junk\\nState=Success\\n'\n");
        ASSERT_FALSE(run.events.empty()) << nameOf(runner);
        Event success = runner == Runner::Package ? Event{IST_CODE_SUCCESS, 0.0, L""}
                                                  : Event{UNIST_CODE_SUCCESS, 0.0, L""};
        EXPECT_EQ(run.events.back(), success) << nameOf(runner);
    }
}
