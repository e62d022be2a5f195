/*
 * Tests launching programs detached from the test process. Small shell scripts in temporary
 * folders report their pid, working directory and standard streams into a marker file, and
 * /proc/<pid>/stat is read to check the launched process's parent and session. After each
 * StartProgram or OpenDocument call, a non-blocking waitpid must find no child at all, so any
 * intermediate process has already been reaped. OpenDocument is checked against a fake xdg-open
 * placed first on PATH.
 */
#include "platform/Shell.h"

#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WaitUntil;
using TestSupport::WriteFile;

namespace {

void writeScript(const std::filesystem::path& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

// The marker is renamed into place, so a reader never sees it half-written.
std::string reportTo(const std::filesystem::path& marker) {
    // readlink prints the targets of the shell's stdin, stdout and stderr, one per line.
    return "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
           "{ echo \"pid $$\"; pwd; echo \"$streams\"; } > '" +
           marker.string() + ".tmp' && mv '" + marker.string() + ".tmp' '" + marker.string() + "'\n";
}

// Fields of /proc/<pid>/stat after the command name: state, parent, group, session.
struct ProcessFacts {
    pid_t parent = 0;
    pid_t session = 0;
};

ProcessFacts factsOf(pid_t pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name is wrapped in parentheses and may itself contain spaces or ')', so parsing
    // starts after the last ')', skipping it and the space that follows.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    char state;
    ProcessFacts facts;
    pid_t group;
    fields >> state >> facts.parent >> group >> facts.session;
    return facts;
}

} // namespace

TEST(ShellTest, StartProgramRunsDetachedWithNullStreams) {
    TempDir dir;
    TempDir elsewhere;
    auto marker = dir.path() / "marker";
    auto keep = dir.path() / "keep";
    // Stays up while the test looks at it (and never beyond ten seconds).
    writeScript(dir.path() / "product", reportTo(marker) + "n=0; while [ -e '" + keep.string() +
                                            "' ] && [ $n -lt 500 ]; do sleep 0.02; n=$((n+1)); done\n");

    struct Case {
        std::wstring workingDirectory;
        std::filesystem::path expected;
    };
    // An empty working directory must leave the program in its own folder; a given one must be
    // used as is.
    for (const Case& c : {Case{L"", dir.path()}, Case{elsewhere.wide(), elsewhere.path()}}) {
        // Clears the previous case's report and recreates the file that keeps the script running.
        std::filesystem::remove(marker);
        WriteFile(keep, "");
        ASSERT_TRUE(StartProgram((dir.path() / "product").wstring(), c.workingDirectory));
        // The intermediate process has been waited for: nothing is left for us to reap.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        // ECHILD means the test process has no children left at all.
        EXPECT_EQ(errno, ECHILD);

        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); }));
        std::istringstream report(ReadFile(marker));
        std::string word, cwd, in, out, err;
        pid_t pid = 0;
        report >> word >> pid >> cwd >> in >> out >> err;
        EXPECT_EQ(cwd, c.expected.string());
        EXPECT_EQ(in, "/dev/null");
        EXPECT_EQ(out, "/dev/null");
        EXPECT_EQ(err, "/dev/null");
        ProcessFacts facts = factsOf(pid);
        // The program has been handed to another parent and runs in a session of its own.
        EXPECT_NE(facts.parent, getpid());
        EXPECT_NE(facts.session, getsid(0));
        // Lets the script's loop end so it does not outlive the case.
        std::filesystem::remove(keep);
    }
}

TEST(ShellTest, StartProgramReportsWhatCannotStart) {
    TempDir dir;
    WriteFile(dir.path() / "plain", "#!/bin/sh\ntouch '" + (dir.path() / "ran").string() + "'\n");
    chmod((dir.path() / "plain").c_str(), 0644);
    writeScript(dir.path() / "runnable", "exit 0\n");

    EXPECT_FALSE(StartProgram(L"", L""));
    EXPECT_FALSE(StartProgram((dir.path() / "missing").wstring(), L""));
    // Mode 0644 leaves the script unexecutable; none of these failing calls may run anything,
    // which the ran file check below confirms.
    EXPECT_FALSE(StartProgram((dir.path() / "plain").wstring(), L""));
    EXPECT_FALSE(
        StartProgram((dir.path() / "runnable").wstring(), (dir.path() / "no-such-folder").wstring()));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ran"));
    // Even a failed start leaves no child to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(ShellTest, StartProgramAcceptsARelativePathWithAnotherWorkingDirectory) {
    TempDir dir;
    TempDir elsewhere;
    auto marker = dir.path() / "marker";
    writeScript(dir.path() / "product", reportTo(marker));
    {
        ScopedCurrentDirectory current(dir.path());
        // The relative path is resolved against this current directory, not against the working
        // directory passed, and the current directory is restored right after the call returns.
        ASSERT_TRUE(StartProgram(L"./product", elsewhere.wide()));
    }
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); }));
    // The pwd line of the report names the working directory passed, not the folder holding the
    // program.
    EXPECT_NE(ReadFile(marker).find(elsewhere.path().string() + "\n"), std::string::npos);
}

TEST(ShellTest, OpenDocumentHandsTheTextToXdgOpen) {
    TempDir bin;
    auto record = bin.path() / "opened";
    writeScript(bin.path() / "xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" > '" + record.string() +
                                             ".tmp' && mv '" + record.string() + ".tmp' '" + record.string() +
                                             "'\n");
    {
        // PATH is restored as soon as OpenDocument returns, so the fake must be found during the
        // call.
        ScopedEnvironment path("PATH", bin.path().string() + ":" + std::getenv("PATH"));
        OpenDocument(L"https://example.com/a b?q=安装&x=\"y\"");
    }

    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(record); }));
    // The count 1 shows the whole text, with its spaces, quotes and non-ASCII characters, reached
    // xdg-open as a single unchanged argument.
    EXPECT_EQ(ReadFile(record), "1|https://example.com/a b?q=安装&x=\"y\"\n");
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}
