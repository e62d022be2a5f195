/*
 * Gives tests a private session bus and a fake file-chooser portal, each a child process reached
 * through pipes. Start spawns a child with its stdin and stdout on pipes, ReadLine takes
 * newline-ended lines from its stdout within a deadline, and Stop sends SIGTERM, reaps the child
 * and closes the pipes. The constructor starts the bus, reads its address, points
 * DBUS_SESSION_BUS_ADDRESS at it, then starts the portal, which must print READY; NextRequest and
 * Answer then trade lines with the portal.
 */
#include "tests/support/FakePortal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

namespace {

using Child = FakePortal::Child;

Child Start(const std::vector<std::string>& arguments) {
    int in[2];
    int out[2];
    // O_CLOEXEC keeps the pipes out of the child except for the dup2 copies on stdin and stdout,
    // which do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The daemon's complaints about its limits are no part of the test's output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    Child child;
    const int started = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends, so reading out[0] sees end-of-file once the child exits.
    close(in[0]);
    close(out[1]);
    child.input = in[1];
    child.output = out[0];
    if (started != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return child;
}

void Stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        // waitpid is retried when a signal interrupts it, so the child is reaped before its pipes
        // are closed.
        while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (int descriptor : {child.input, child.output})
        if (descriptor >= 0)
            close(descriptor);
    child = {};
}

bool ReadLine(Child& child, std::string& line, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        // Bytes read past a newline stay in pending and serve the next call without another read.
        const size_t newline = child.pending.find('\n');
        if (newline != std::string::npos) {
            line = child.pending.substr(0, newline);
            child.pending.erase(0, newline + 1);
            return true;
        }
        // The time left is recomputed on each pass, so deadline bounds the whole call rather than
        // each poll.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return false;
        pollfd descriptor{child.output, POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left)) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(child.output, buffer, sizeof buffer);
        // End-of-file or a read error gives false at once, before the deadline runs out.
        if (got <= 0)
            return false;
        child.pending.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace

FakePortal::FakePortal() {
    const std::filesystem::path config = m_Folder.path() / "bus.conf";
    WriteFile(config, "<busconfig><type>session</type><listen>unix:dir=" + m_Folder.path().string() +
                          "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                          "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                          "<allow own=\"*\"/></policy></busconfig>\n");
    // --nofork keeps the daemon as the spawned pid that Stop signals, and --print-address=1 writes
    // its address to the stdout pipe.
    m_Bus = Start({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"});
    std::string address;
    if (!ReadLine(m_Bus, address, std::chrono::seconds(10)) || address.empty()) {
        Stop(m_Bus);
        throw std::runtime_error("the private session bus did not start");
    }
    m_Environment.Set("DBUS_SESSION_BUS_ADDRESS", address);
    m_Portal = Start({std::string(TOVACLIP_BIN_DIR) + "/fake-file-chooser-portal"});
    std::string ready;
    if (!ReadLine(m_Portal, ready, std::chrono::seconds(10)) || ready != "READY") {
        Stop(m_Portal);
        Stop(m_Bus);
        throw std::runtime_error("the fake portal did not start");
    }
}

FakePortal::~FakePortal() {
    Stop(m_Portal);
    Stop(m_Bus);
}

// A line that is not a REQUEST line gives false and leaves request unchanged; substr(8) drops the
// 'REQUEST ' prefix.
bool FakePortal::NextRequest(std::string& request, std::chrono::milliseconds deadline) {
    std::string line;
    if (!ReadLine(m_Portal, line, deadline) || !line.starts_with("REQUEST "))
        return false;
    request = line.substr(8);
    return true;
}

void FakePortal::Answer(const std::string& uriOrCancel) {
    const std::string line = uriOrCancel + "\n";
    [[maybe_unused]] const ssize_t written = write(m_Portal.input, line.data(), line.size());
}

} // namespace TestSupport
