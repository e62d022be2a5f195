#pragma once

#include "platform/TextCodec.h"
#include "tests/support/TestSupport.h"
#include "utils/PipedProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A shell under a name of the test's choosing, running as `user` (through runuser when that is not
// this user): it reports its process id, runs `command` and then waits in a read of a pipe, with no
// child, until the test lets it end.
class NamedShell {
public:
    static constexpr char kNobody[] = "nobody";

    NamedShell(const std::string& name, const std::string& user, const std::string& command = "") {
        // Everyone may run the copy and open the pipe: a folder of its own in /tmp, which everyone may
        // pass through (the test's temporary path may be closed to others).
        std::string pattern = "/tmp/tovaclip-test.XXXXXX";
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        std::filesystem::permissions(m_Dir, std::filesystem::perms(0755));
        const auto program = m_Dir / name;
        std::filesystem::copy_file("/bin/sh", program);
        std::filesystem::permissions(program, std::filesystem::perms(0755));
        m_Gate = m_Dir / "gate";
        EXPECT_EQ(mkfifo(m_Gate.c_str(), 0666), 0);
        chmod(m_Gate.c_str(), 0666);
        const std::wstring script = Platform::FromNativeText(
            command + (command.empty() ? "" : "; ") + "echo $$; read line < '" + m_Gate.string() + "'");
        std::vector<std::wstring> arguments = {program.wstring(), L"-c", script};
        if (user != "root" || geteuid() != 0)
            arguments.insert(arguments.begin(), {L"runuser", L"-u", Platform::FromNativeText(user), L"--"});
        std::wstring commandLine;
        for (const auto& argument : arguments)
            commandLine += (commandLine.empty() ? L"" : L" ") + argument;
        m_Process.Launch(commandLine, arguments);
        char buffer[32] = {};
        size_t got = 0;
        while (got < sizeof buffer - 1 && (got == 0 || buffer[got - 1] != '\n')) {
            const size_t more = m_Process.ReadOutput(buffer + got, sizeof buffer - 1 - got);
            if (more == 0)
                break;
            got += more;
        }
        m_Pid = static_cast<uint32_t>(std::strtoul(buffer, nullptr, 10));
    }
    ~NamedShell() {
        TestSupport::WriteFile(m_Gate, "go\n"); // opening for writing lets the read end
        m_Process.Wait();
        std::filesystem::remove_all(m_Dir);
    }
    NamedShell(const NamedShell&) = delete;
    NamedShell& operator=(const NamedShell&) = delete;

    // 0 when it did not start.
    uint32_t Pid() const { return m_Pid; }

private:
    std::filesystem::path m_Dir;
    std::filesystem::path m_Gate;
    Utils::PipedProcess m_Process;
    uint32_t m_Pid = 0;
};
