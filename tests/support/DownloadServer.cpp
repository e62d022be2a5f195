/*
 * Runs the download server as a ToolProcess child and drives it through its /_control endpoints.
 * The scheme is chosen once from the extra arguments, and each control call goes through url(), so
 * with a certificate, faults, resets and log reads all go over https too. Any answer other than
 * 200 becomes std::runtime_error.
 */
#include "tests/support/DownloadServer.h"

#include "tests/support/ControlRequest.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <stdexcept>

namespace TestSupport {
namespace {

// Only whether '--cert' is present matters; any other extra arguments leave the scheme http.
std::string SchemeOf(const std::vector<std::string>& extraArguments) {
    return std::ranges::find(extraArguments, "--cert") == extraArguments.end() ? "http" : "https";
}

std::vector<std::string> ServerArguments(const std::filesystem::path& root,
                                         const std::vector<std::string>& extraArguments) {
    std::vector<std::string> arguments = {"--root", ToolPath(root)};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return arguments;
}

} // namespace

DownloadServer::DownloadServer(const std::filesystem::path& root,
                               const std::vector<std::string>& extraArguments)
    : m_Scheme(SchemeOf(extraArguments)),
      m_Process("download-server", ServerArguments(root, extraArguments)) {}

std::string DownloadServer::url(const std::string& path) const {
    return m_Scheme + "://127.0.0.1:" + std::to_string(port()) + path;
}

// Both values are escaped for the query, and the empty body makes the request a POST.
void DownloadServer::setFault(const std::string& path, const std::string& faults) {
    const ControlAnswer answer =
        SendControl(url("/_control/fault?path=" + QueryValue(path) + "&faults=" + QueryValue(faults)), "");
    if (answer.status != 200)
        throw std::runtime_error("download-server refused the fault: " + answer.body);
}

void DownloadServer::reset() {
    if (SendControl(url("/_control/reset"), "").status != 200)
        throw std::runtime_error("download-server did not reset");
}

// This is a GET, since no body is passed; SplitLines makes one entry per line of the answer.
std::vector<std::string> DownloadServer::log() const {
    const ControlAnswer answer = SendControl(url("/_control/log"));
    if (answer.status != 200)
        throw std::runtime_error("download-server did not give its log");
    return SplitLines(answer.body);
}

} // namespace TestSupport
