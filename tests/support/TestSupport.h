#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// A fresh directory under the suite's private temporary root, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_Path; }
    std::wstring wide() const { return m_Path.wstring(); }

private:
    std::filesystem::path m_Path;
};

std::string ReadFile(const std::filesystem::path& path);
// Width and height from a PNG file's header; (0, 0) when it is none.
std::pair<unsigned, unsigned> PngSize(const std::filesystem::path& path);
// Writes `bytes` as the whole file; throws when it cannot, so that the test fails where its fixture did.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The newline-terminated lines of `text`, without their newlines (an unfinished last line is left out).
std::vector<std::string> SplitLines(const std::string& text);

// Polls `condition` every `interval` until it holds or the deadline passes; returns its last answer.
// The one way a test waits: on a condition, with a deadline that fails the test rather than hangs it.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds deadline = std::chrono::seconds(10),
                             std::chrono::milliseconds interval = std::chrono::milliseconds(5));

// Ends the test program with a message when it is still alive `limit` after this object was made
// and the object has not gone yet: a hang fails the test that caused it, with what hung, instead of
// running into the test runner's time-out. Limits are generous; they catch hangs, never slowness.
class Deadline {
public:
    explicit Deadline(std::string what, std::chrono::seconds limit = std::chrono::seconds(60));
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_Watch;
};

// A loopback port that refuses every connection for the life of this object: bound, never listening,
// so no other program can take it meanwhile (a port just released may be taken at once).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return m_Port; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path = "/") const;

private:
    std::intptr_t m_Socket = -1; // a descriptor on Linux, a socket handle on Windows
    int m_Port = 0;
};

// Runs `body` with standard error sent to a file and returns what was written meanwhile.
std::string CaptureStandardError(const std::function<void()>& body);

// A program built into build/bin, by its name without the system's suffix (".exe" on Windows).
std::filesystem::path BinPath(const std::string& program);

// `path` as our tools see it: the same path on Linux; under Wine, the Linux path of a Windows path.
std::string ToolPath(const std::filesystem::path& path);

// Crashes this process the way a fault in our code would (no error window, no debugger), for a death
// test; EndedByFault tells a death test's exit status of such a crash.
[[noreturn]] void CrashByFault();
bool EndedByFault(int exitStatus);
// Tells a death test's exit status of a process that ended by std::abort.
bool EndedByAbort(int exitStatus);

// Sets or removes a variable of this process's environment, where both the C library and the
// system's own calls read it. Tests change the environment through ScopedEnvironment.
void SetVariable(const std::string& name, const std::string& value);
void UnsetVariable(const std::string& name);

// Output of a command and its exit status.
struct CommandResult {
    int status = -1;
    std::string output;
};
// Runs a shell command (the Linux tests'; RunProgram runs a program on both systems).
CommandResult RunCommand(const std::string& command);

} // namespace TestSupport
