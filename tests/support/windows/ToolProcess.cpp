/*
 * Starts a test tool through the tool host named by TOVACLIP_TOOL_HOST and stops it again. The
 * constructor sends the tool name and its arguments to /start and keeps the child number and port
 * that come back. stop sends that child number to /stop and keeps the exit status the host answers
 * with. The destructor calls stop and swallows its errors.
 */
#include "tests/support/ToolProcess.h"

#include "tests/support/ControlRequest.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace TestSupport {
namespace {

// The tool host's address, set by with-tool-host.sh, which runs every Windows test program.
std::string ToolHost() {
    const char* host = std::getenv("TOVACLIP_TOOL_HOST");
    if (!host || !*host)
        throw std::runtime_error("no tool host (TOVACLIP_TOOL_HOST): run the test through with-tool-host.sh");
    return std::string("http://") + host;
}

} // namespace

ToolProcess::ToolProcess(const std::string& tool, std::vector<std::string> arguments) {
    // The request body is the tool name, then one argument per line, e.g. "tool\n--port\n0".
    std::string request = tool;
    for (const std::string& argument : arguments)
        request += "\n" + argument;
    const ControlAnswer answer = SendControl(ToolHost() + "/start", request);
    if (answer.status != 200)
        throw std::runtime_error(tool + " did not start: " + answer.body);
    std::istringstream numbers(answer.body);
    // The answer is two integers, child first, then port; "41 8080" gives child 41 and port 8080.
    numbers >> m_Child >> m_Port;
    if (!numbers || m_Port <= 0)
        throw std::runtime_error(tool + " did not start: '" + answer.body + "'");
}

ToolProcess::~ToolProcess() {
    try {
        stop();
    } catch (const std::exception&) {
        // The host stops every tool it still runs when it ends.
    }
}

int ToolProcess::stop() {
    if (m_Child > 0) {
        const int child = m_Child;
        // The child is forgotten before the request is sent. After a failed stop, neither a second
        // call nor the destructor asks again, and later calls only return the stored status.
        m_Child = -1;
        const ControlAnswer answer = SendControl(ToolHost() + "/stop?child=" + std::to_string(child), "");
        if (answer.status != 200)
            throw std::runtime_error("the tool host could not stop a tool: " + answer.body);
        m_ExitStatus = std::atoi(answer.body.c_str());
    }
    return m_ExitStatus;
}

} // namespace TestSupport
