// tool-host: runs our test servers for the Windows test programs, which run under Wine and cannot
// start and stop Linux programs themselves. POST /start with the tool's name and its arguments, a
// line each, starts it and answers "<child> <port>"; POST /stop?child=<child> stops it and answers
// its exit status. Only the test servers run here, and whatever still runs stops with the host, which
// stops when its parent (the script that runs the test program beside it) ends.
#include "tests/support/TestSupport.h"
#include "tests/support/ToolProcess.h"
#include "tools/common/LoopbackServer.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <vector>

namespace {

const std::set<std::string> kTools = {"download-server", "analytics-collector", "proxy-server"};

class Host {
public:
    explicit Host(httplib::Server& server) {
        server.Post("/start", [this](const httplib::Request& request, httplib::Response& response) {
            start(request.body, response);
        });
        server.Post("/stop", [this](const httplib::Request& request, httplib::Response& response) {
            stop(std::atoi(request.get_param_value("child").c_str()), response);
        });
    }

    void stopAll() {
        std::lock_guard hold(m_Lock);
        m_Children.clear();
    }

private:
    void start(const std::string& body, httplib::Response& response) {
        std::vector<std::string> arguments = TestSupport::SplitLines(body + "\n");
        const std::string tool = arguments.front();
        if (!kTools.contains(tool)) {
            response.status = 400;
            response.set_content("not a test server: '" + tool + "'", "text/plain");
            return;
        }
        arguments.erase(arguments.begin());
        try {
            auto process = std::make_unique<TestSupport::ToolProcess>(tool, arguments);
            const int port = process->port();
            std::lock_guard hold(m_Lock);
            const int child = m_Next++;
            m_Children[child] = std::move(process);
            response.set_content(std::to_string(child) + " " + std::to_string(port), "text/plain");
        } catch (const std::exception& failure) {
            response.status = 500;
            response.set_content(failure.what(), "text/plain");
        }
    }

    void stop(int child, httplib::Response& response) {
        std::unique_ptr<TestSupport::ToolProcess> process;
        {
            std::lock_guard hold(m_Lock);
            auto found = m_Children.find(child);
            if (found == m_Children.end()) {
                response.status = 404;
                response.set_content("no such tool", "text/plain");
                return;
            }
            process = std::move(found->second);
            m_Children.erase(found);
        }
        response.set_content(std::to_string(process->stop()), "text/plain");
    }

    std::mutex m_Lock;
    std::map<int, std::unique_ptr<TestSupport::ToolProcess>> m_Children;
    int m_Next{1};
};

} // namespace

int main() {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    ToolCommon::BlockStopSignals();
    httplib::Server server;
    Host host(server);
    const int code = ToolCommon::ServeUntilStopped(server, "tool-host", 0, [] {});
    host.stopAll();
    return code;
}
