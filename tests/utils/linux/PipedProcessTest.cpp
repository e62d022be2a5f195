/*
 * Checks PipedProcess on Linux. Launch starts a child whose standard output and error come back
 * through pipe read ends and whose input is empty; Wait collects the exit status and ExitCode
 * remembers it. readToEnd drains a read end with poll and a deadline, so a pipe held open fails
 * the test instead of hanging it. Close gives up the read ends and leaves the child running.
 * Launch throws Utils::Exception when the command line is too long or the program cannot start,
 * with the pipes still open for Close.
 */
#include "utils/PipedProcess.h"

#include "platform/TextCodec.h"
#include "tests/support/TestSupport.h"
#include "utils/Exception.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Everything readable from `end` until its end of stream. A stream that does not end within the
// deadline (a leaked write end) fails the test instead of hanging it.
std::string readToEnd(int end, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    std::string text;
    // One deadline for the whole read, not one per call: each poll waits only for what is left of
    // it.
    auto stop = std::chrono::steady_clock::now() + deadline;
    while (true) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(stop - std::chrono::steady_clock::now());
        pollfd wanted{end, POLLIN, 0};
        // A spent deadline or a poll that times out ends the read with a failure; the text read so
        // far is returned so the caller's comparison shows it.
        if (left.count() <= 0 || poll(&wanted, 1, static_cast<int>(left.count())) == 0) {
            ADD_FAILURE() << "stream did not end; read so far: " << text;
            return text;
        }
        char buffer[256];
        ssize_t n = read(end, buffer, sizeof buffer);
        // 0 means end of stream once every write end is closed; a read error also ends the loop.
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

// Writes to both streams and exits with 3, so each pipe and the status can be checked separately.
const std::wstring kScript = L"printf hello; echo err >&2; exit 3";

} // namespace

TEST(PipedProcess, ChildOutputErrorAndExitCodeComeThroughThePipes) {
    Utils::PipedProcess process;
    // The command line is kept as given; the argument vector is what runs.
    std::wstring commandLine = L"/bin/sh -c \"" + kScript + L"\"";
    process.Launch(commandLine, {L"/bin/sh", L"-c", kScript});

    EXPECT_EQ(process.CommandLine(), commandLine);
    EXPECT_GT(process.ProcessId(), 0u);
    // Output is read in full before error; the child writes so little that neither pipe fills and
    // blocks it.
    EXPECT_EQ(readToEnd(process.OutputReadEnd()), "hello");
    EXPECT_EQ(readToEnd(process.ErrorReadEnd()), "err\n");
    EXPECT_EQ(process.Wait(), 3u);
    EXPECT_EQ(process.EndSignal(), 0) << "it exited by itself";
    EXPECT_EQ(process.ExitCode(), 3u) << "the status is remembered once collected";
    EXPECT_EQ(process.Wait(), 3u);

    process.Close();
    // Close marks both read ends as -1.
    EXPECT_EQ(process.OutputReadEnd(), -1);
    EXPECT_EQ(process.ErrorReadEnd(), -1);
}

TEST(PipedProcess, TheChildsInputIsEmpty) {
    // A child that reads its input must not wait for a writer that never comes.
    Utils::PipedProcess process;
    process.Launch(L"cat", {L"cat"}); // found on PATH
    // cat sees end of input at once, so it writes nothing and exits with 0.
    EXPECT_EQ(readToEnd(process.OutputReadEnd()), "");
    EXPECT_EQ(process.Wait(), 0u);
}

TEST(PipedProcess, CommandLineIsLimitedTo1023Characters) {
    for (size_t length : {size_t{1023}, size_t{1024}, size_t{4000}}) {
        Utils::PipedProcess process;
        // "/bin/true " is 10 characters, so the padding makes the total exactly `length`.
        std::wstring commandLine = L"/bin/true " + std::wstring(length - 10, L'x');
        ASSERT_EQ(commandLine.size(), length);
        if (length <= 1023) {
            process.Launch(commandLine, {L"/bin/true"});
            EXPECT_EQ(process.CommandLine(), commandLine);
            EXPECT_EQ(process.Wait(), 0u);
        } else {
            // Over the limit, Launch throws before starting anything, yet the pipes already exist.
            EXPECT_THROW(process.Launch(commandLine, {L"/bin/true"}), Utils::Exception) << length;
            EXPECT_EQ(process.ProcessId(), 0u) << "nothing was started";
            EXPECT_GE(process.OutputReadEnd(), 0);
        }
    }
}

TEST(PipedProcess, ProgramThatCannotStartThrowsAndLeavesThePipesForClose) {
    TestSupport::TempDir dir;
    auto notExecutable = dir.path() / "setup.bin";
    TestSupport::WriteFile(notExecutable, "not a program");
    // A missing path, a name not found on PATH, and a plain data file each fail to start.
    std::vector<std::vector<std::wstring>> calls = {
        {L"/nonexistent/TovaclipSetup"},
        {L"tovaclip-no-such-program", L"-s"},
        {notExecutable.wstring()},
    };
    for (const auto& arguments : calls) {
        Utils::PipedProcess process;
        try {
            process.Launch(arguments[0], arguments);
            // Reaching this line means Launch returned instead of throwing.
            ADD_FAILURE() << "started " << Platform::NativeText(arguments[0]);
        } catch (const Utils::Exception& error) {
            EXPECT_STREQ(error.what(), "");
        }
        EXPECT_EQ(process.ProcessId(), 0u);
        EXPECT_GE(process.OutputReadEnd(), 0);
        EXPECT_GE(process.ErrorReadEnd(), 0);
        process.Close();
        EXPECT_EQ(process.OutputReadEnd(), -1);
    }

    Utils::PipedProcess process;
    // An empty argument list is refused as well.
    EXPECT_THROW(process.Launch(L"", {}), Utils::Exception);
}

TEST(PipedProcess, RunningChildIsStillActiveAndAKilledOneReportsItsSignal) {
    Utils::PipedProcess process;
    process.Launch(L"sleep 30", {L"/bin/sleep", L"30"});
    // Until the child ends, ExitCode reports kStillActive rather than a status.
    EXPECT_EQ(process.ExitCode(), Utils::PipedProcess::kStillActive);

    // Closing the pipes leaves the child running.
    process.Close();
    // Signal 0 only checks that the process still exists.
    EXPECT_EQ(kill(static_cast<pid_t>(process.ProcessId()), 0), 0);
    EXPECT_EQ(process.ExitCode(), Utils::PipedProcess::kStillActive);

    kill(static_cast<pid_t>(process.ProcessId()), SIGKILL);
    // A child ended by a signal reports 128 plus the signal number: 128 + 9 = 137 for SIGKILL.
    EXPECT_EQ(process.Wait(), 128u + SIGKILL);
    EXPECT_EQ(process.ExitCode(), 128u + SIGKILL);
    EXPECT_EQ(process.EndSignal(), SIGKILL);
    EXPECT_EQ(process.EndSignalName(), L"SIGKILL");
}

TEST(PipedProcess, WorksWhenThisProcessHasNoStandardInputOrOutput) {
    // With descriptors 0 and 1 free the pipes land on them; the child's streams must still be
    // the right pipes. The descriptors come back only once the process object is gone (restoring them
    // earlier would replace its pipe ends), so nothing is asserted before that.
    int savedInput = dup(STDIN_FILENO);
    int savedOutput = dup(STDOUT_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_GE(savedOutput, 0);
    // Closing 0 and 1 makes them the lowest free descriptors, which the new pipes then take.
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    bool launched = false;
    std::string output;
    std::string error;
    uint32_t code = 0;
    {
        Utils::PipedProcess process;
        try {
            // read meets end of input and sets $? to 1, which printf reports; the shell's exit
            // code is that of the last printf, 0.
            process.Launch(L"sh", {L"/bin/sh", L"-c", L"read line; printf \"out:$?\"; printf err >&2"});
            launched = true;
        } catch (const Utils::Exception&) {
        }
        if (launched) {
            output = readToEnd(process.OutputReadEnd());
            error = readToEnd(process.ErrorReadEnd());
            code = process.Wait();
        }
    }
    dup2(savedInput, STDIN_FILENO);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedInput);
    close(savedOutput);
    // Checked only after standard input and output are back, so gtest's own output reaches the
    // real stream.
    ASSERT_TRUE(launched);
    EXPECT_EQ(output, "out:1") << "the input is empty";
    EXPECT_EQ(error, "err");
    EXPECT_EQ(code, 0u);
}
