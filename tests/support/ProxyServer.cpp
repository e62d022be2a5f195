/*
 * Runs the proxy tool with a log file in its own temporary folder, and with Basic authentication
 * when a user is given. requests() reads that log back and keeps the text after each request mark.
 */
#include "tests/support/ProxyServer.h"

namespace TestSupport {
namespace {

constexpr char kLogName[] = "proxy.log";
constexpr char kRequestMark[] = "Request (file descriptor ";

std::vector<std::string> proxyArguments(const TempDir& folder, const std::string& user) {
    std::vector<std::string> arguments = {"--log", ToolPath(folder.path() / kLogName)};
    if (!user.empty())
        arguments.insert(arguments.end(), {"--user", user});
    return arguments;
}

} // namespace

// m_Folder is declared before m_Process, so it already exists when its path goes into the tool's
// arguments.
ProxyServer::ProxyServer(const std::string& user)
    : m_Process("proxy-server", proxyArguments(m_Folder, user)) {}

std::string ProxyServer::address(const std::string& credentials) const {
    return "http://" + (credentials.empty() ? "" : credentials + "@") + "127.0.0.1:" + std::to_string(port());
}

std::vector<std::string> ProxyServer::requests() const {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(ReadFile(m_Folder.path() / kLogName))) {
        size_t mark = line.find(kRequestMark);
        // A line counts only when "): " follows the request mark; the request starts three
        // characters past it, so a "): " found at 37 gives the text from 40.
        size_t start = mark == std::string::npos ? mark : line.find("): ", mark);
        if (start != std::string::npos)
            lines.push_back(line.substr(start + 3));
    }
    return lines;
}

} // namespace TestSupport
