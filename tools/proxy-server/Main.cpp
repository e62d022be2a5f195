// proxy-server: Debian's tinyproxy on a free port of 127.0.0.1, for the tests and the demo. It prints
// "PORT <n>" once the proxy listens, and stops it on SIGTERM or SIGINT. The proxy writes a line per
// request it takes into the log file, and asks for the credentials of --user when they are given.
#include "tools/common/CommandLine.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kUsage[] = "usage: proxy-server --log FILE [--user NAME:PASSWORD]\n";
constexpr int kPortTries = 5;
constexpr int kListenChecks = 500; // 20 ms apart: ten seconds for the proxy to listen

struct Options {
    std::string log;
    std::string user; // "name:password", or empty for an open proxy
    bool help = false;
};

// A port nobody listens on just now; the proxy may still lose it to another program (then: the next).
int freePort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
    return port;
}

bool listening(int port) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool connected = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0)
        close(probe);
    return connected;
}

bool writeConfig(const std::string& path, const Options& options, int port) {
    std::ofstream config(path, std::ios::trunc);
    config << "Port " << port << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 50\n"
           << "LogLevel Info\nLogFile \"" << options.log << "\"\n";
    if (const size_t colon = options.user.find(':'); colon != std::string::npos)
        config << "BasicAuth " << options.user.substr(0, colon) << ' ' << options.user.substr(colon + 1)
               << '\n';
    return static_cast<bool>(config.flush());
}

// Starts tinyproxy in the foreground with `config`; the stop signals stay blocked in this process only.
pid_t startProxy(const std::string& config, const sigset_t& blocked) {
    pid_t child = fork();
    if (child == 0) {
        sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
        execlp("tinyproxy", "tinyproxy", "-d", "-c", config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits until the proxy listens on `port`; false when it ended first or never listened.
bool awaitListening(pid_t child, int port) {
    for (int check = 0; check < kListenChecks; ++check) {
        if (listening(port))
            return true;
        if (waitpid(child, nullptr, WNOHANG) == child)
            return false;
        usleep(20'000);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    bool read = ToolCommon::ReadValueOptions(
        argc, argv, {"--log", "--user"},
        [&](std::string_view option, std::string_view value) -> std::string {
            (option == "--log" ? options.log : options.user) = value;
            return {};
        },
        options.help, error);
    if (!read || (!options.help && options.log.empty())) {
        std::cerr << "proxy-server: " << (error.empty() ? "--log is needed" : error) << '\n' << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }

    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGCHLD})
        sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);

    const std::string config = options.log + ".conf";
    pid_t proxy = -1;
    int port = 0;
    for (int attempt = 0; attempt < kPortTries && proxy < 0; ++attempt) {
        port = freePort();
        if (port == 0 || !writeConfig(config, options, port))
            break;
        pid_t child = startProxy(config, signals);
        if (child > 0 && awaitListening(child, port))
            proxy = child;
    }
    if (proxy < 0) {
        std::cerr << "proxy-server: tinyproxy did not start (is it installed?)\n";
        return 1;
    }
    std::printf("PORT %d\n", port);
    std::fflush(stdout);

    // A child of a failed start may still announce its end: only the proxy's own counts.
    for (int signal = SIGCHLD; signal == SIGCHLD;) {
        sigwait(&signals, &signal);
        if (signal == SIGCHLD && waitpid(proxy, nullptr, WNOHANG) == proxy) {
            std::cerr << "proxy-server: tinyproxy ended by itself\n";
            return 1;
        }
    }
    kill(proxy, SIGTERM);
    waitpid(proxy, nullptr, 0);
    return 0;
}
