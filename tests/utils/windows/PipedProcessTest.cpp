#include "utils/PipedProcess.h"
#include "utils/WaitReadable.h"

#include <gtest/gtest.h>

using Utils::PipedProcess;

namespace {

const std::wstring kShell = L"C:/windows/system32/cmd.exe";

// Reads both streams to their ends the way the package runner does: whichever has something.
void readBoth(PipedProcess& process, std::string& output, std::string& error) {
    bool outputOpen = true;
    bool errorOpen = true;
    char buffer[256];
    while (outputOpen || errorOpen) {
        std::vector<bool> ready = Utils::WaitReadable(
            {outputOpen ? process.OutputReadEnd() : -1, errorOpen ? process.ErrorReadEnd() : -1}, 5000);
        ASSERT_TRUE(ready[0] || ready[1]) << "neither stream ended";
        if (ready[0]) {
            size_t n = process.ReadOutput(buffer, sizeof buffer);
            outputOpen = n > 0;
            output.append(buffer, n);
        }
        if (ready[1]) {
            size_t n = process.ReadError(buffer, sizeof buffer);
            errorOpen = n > 0;
            error.append(buffer, n);
        }
    }
}

} // namespace

TEST(WindowsPipedProcess, StreamsAndExitCodeOfAChild) {
    PipedProcess process;
    // The child reads its input too: it must find it empty rather than wait for ever.
    process.Launch(L"cmd.exe /c \"set /p typed= & echo out & echo err 1>&2 & exit /b 7\"", {kShell});
    EXPECT_NE(process.ProcessId(), 0u);
    std::string output, error;
    readBoth(process, output, error);
    EXPECT_NE(output.find("out"), std::string::npos) << output;
    EXPECT_NE(error.find("err"), std::string::npos) << error;
    EXPECT_EQ(process.Wait(), 7u);
    EXPECT_EQ(process.EndSignal(), 0);
}

TEST(WindowsPipedProcess, AChildEndedByAnExceptionIsACrash) {
    PipedProcess process;
    // An access violation's status, as the system reports a child that died of one.
    process.Launch(L"cmd.exe /c exit /b -1073741819", {kShell});
    EXPECT_EQ(process.Wait(), 0xC0000005u);
    EXPECT_EQ(static_cast<uint32_t>(process.EndSignal()), 0xC0000005u);
    EXPECT_EQ(process.EndSignalName(), L"exception 0xC0000005");
}

TEST(WindowsPipedProcess, ProgramsThatCannotStartAreRefused) {
    PipedProcess missing;
    EXPECT_THROW(missing.Launch(L"C:/nowhere/none.exe", {L"C:/nowhere/none.exe"}), std::exception);
    PipedProcess tooLong;
    EXPECT_THROW(tooLong.Launch(std::wstring(1024, L'x'), {kShell}), std::exception);
}
