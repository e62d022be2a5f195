/*
 * Linux versions of the shared test helpers: temporary folders, tool paths used as they are, a
 * loopback port that refuses connections, capture of standard error at the descriptor level, a
 * crash on demand with checks on wait statuses, environment setters and a shell command runner.
 * RunCommand reports a process killed by a signal as 128 plus its number.
 */
#include "tests/support/TestSupport.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

TempDir::TempDir() {
    // Relies on TMPDIR, which the test program's start points at its private root. mkdtemp
    // replaces the Xs and creates the folder with mode 0700.
    std::string pattern = (std::filesystem::path(std::getenv("TMPDIR")) / "t.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_Path = pattern;
}

std::string ToolPath(const std::filesystem::path& path) {
    return path.string();
}

// Binding to port 0 lets the kernel pick a free port. The socket never listens, so connecting to
// the port is refused while no other program can take it. getsockname reads back the chosen port.
RefusingPort::RefusingPort() : m_Socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int fd = static_cast<int>(m_Socket);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no loopback port to hold");
    m_Port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    close(static_cast<int>(m_Socket));
}

// Redirects descriptor 2 itself, so output that body writes straight to the descriptor is captured
// too.
std::string CaptureStandardError(const std::function<void()>& body) {
    TempDir dir;
    auto path = dir.path() / "stderr";
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The duplicate keeps the original standard error so it can be put back after body runs.
    int saved = file < 0 ? -1 : dup(STDERR_FILENO);
    if (saved < 0 || dup2(file, STDERR_FILENO) < 0)
        throw std::runtime_error("cannot send standard error to " + path.string());
    body();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    return ReadFile(path);
}

void CrashByFault() {
    raise(SIGSEGV);
    // Turns a handled fault into an abort, so the process still ends abnormally.
    std::abort(); // a handler that took the signal and returned
}

// Takes a raw wait status, not RunCommand's 128-based code.
bool EndedByFault(int exitStatus) {
    return WIFSIGNALED(exitStatus) && WTERMSIG(exitStatus) == SIGSEGV;
}

bool EndedByAbort(int exitStatus) {
    return WIFSIGNALED(exitStatus) && WTERMSIG(exitStatus) == SIGABRT;
}

void SetVariable(const std::string& name, const std::string& value) {
    setenv(name.c_str(), value.c_str(), 1);
}

void UnsetVariable(const std::string& name) {
    unsetenv(name.c_str());
}

// Runs the command through /bin/sh and captures standard output only. A popen failure returns a
// default CommandResult.
CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    // A command killed by SIGTERM (15) gives 128 + 15 = 143.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace TestSupport
