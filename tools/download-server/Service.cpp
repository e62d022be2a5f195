/*
 * Wires the download server's routes into an httplib server and decides the answer to each file
 * request. A pre-routing hook logs every request outside /_control/ and then lets routing go on.
 * The control routes change the shared fault table and the log at run time, and every other GET,
 * and so every HEAD, goes to answer. answer takes at most one fault for the path and method and
 * applies it. Otherwise it resolves the route to a file or a redirect, or answers 404, before
 * AnswerFile sends the file with that fault.
 */
#include "tools/download-server/Service.h"

#include "tools/download-server/Connection.h"
#include "tools/download-server/FileAnswer.h"
#include "tools/download-server/FileRoute.h"

#include <httplib.h>

namespace DownloadServer {
namespace {

constexpr std::string_view kControlPrefix = "/_control/";

// Faults and the log use the path as the client sent it, before percent-decoding.
std::string SentPath(const httplib::Request& request) {
    // The query string is dropped but percent-escapes stay: "/a%20b?x=1" gives "/a%20b".
    return request.target.substr(0, request.target.find('?'));
}

} // namespace

void Service::install(httplib::Server& server) {
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        const std::string path = SentPath(request);
        if (!path.starts_with(kControlPrefix))
            m_Log.add(request.method, path, request.get_header_value("Range"));
        // Unhandled passes the request on to the routes, so logging never answers it.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Post("/_control/fault", [this](const httplib::Request& request, httplib::Response& response) {
        setFault(request, response);
    });
    server.Post("/_control/reset", [this](const httplib::Request&, httplib::Response& response) {
        // Faults and log are cleared together, so a test starts from nothing.
        m_Faults.clearAll();
        m_Log.clear();
        response.set_content("ok\n", "text/plain");
    });
    server.Get("/_control/log", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(m_Log.text(), "text/plain");
    });
    // httplib answers HEAD with the GET handlers, without the body.
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // Registered after the control routes, which httplib tries first in registration order.
        answer(request, response);
    });
}

void Service::setFault(const httplib::Request& request, httplib::Response& response) {
    const std::string path = request.get_param_value("path");
    const std::string list = request.get_param_value("faults");
    // An empty or missing path parameter fails here too.
    if (!path.starts_with('/')) {
        response.status = 400;
        response.set_content("path must start with '/'\n", "text/plain");
        return;
    }
    // An empty faults parameter clears the path's faults instead of being parsed.
    if (list.empty()) {
        m_Faults.clear(path);
    } else {
        FaultSequenceParse parsed = ParseFaultSequence(list);
        if (!parsed.error.empty()) {
            response.status = 400;
            response.set_content(parsed.error + '\n', "text/plain");
            return;
        }
        m_Faults.set(path, std::move(parsed.faults));
    }
    response.set_content("ok\n", "text/plain");
}

void Service::answer(const httplib::Request& request, httplib::Response& response) {
    const std::optional<Fault> fault = m_Faults.take(SentPath(request), request.method);
    // The delay runs before any other part of the fault; when sleepFor returns false, the request
    // gets 503 instead of its answer.
    if (fault && fault->delay.count() > 0 && !m_Stop.sleepFor(fault->delay)) {
        response.status = 503;
        return;
    }
    // Reset, redirect and status are tried in that order, and the first one present ends the
    // request.
    if (fault && fault->reset) {
        Connection::Reset(request);
        response.status = 500; // never arrives: httplib fails to send it and closes the descriptor
        return;
    }
    if (fault && fault->redirect) {
        response.set_redirect(*fault->redirect);
        return;
    }
    if (fault && fault->status) {
        response.status = *fault->status;
        // Web servers send a page with an error, and a client must not take it for the file.
        if (response.status >= 400)
            response.set_content(
                "<html><body><h1>" + std::to_string(response.status) + "</h1></body></html>\n", "text/html");
        return;
    }

    // Routing uses the decoded path, unlike the faults and the log.
    const FileRoute route = ParseFileRoute(request.path);
    const std::optional<std::filesystem::path> file = m_Files.find(route.name);
    // An unknown route shape and a missing file both give 404.
    if (route.kind == FileRoute::Kind::None || !file) {
        response.status = 404;
        return;
    }
    if (route.kind == FileRoute::Kind::Redirect) {
        const std::string name = EncodePathSegment(route.name);
        // With hops 2 the answer points at /redirect/1/<name>; at 0 it points at /<md5 of the
        // file>/<name>.
        if (route.hops > 0) {
            response.set_redirect("/redirect/" + std::to_string(route.hops - 1) + '/' + name);
            return;
        }
        const std::optional<std::string> digest = m_Files.md5(*file);
        // The last redirect needs the digest, so a file whose digest cannot be computed gets 500.
        if (!digest) {
            response.status = 500;
            return;
        }
        response.set_redirect('/' + *digest + '/' + name);
        return;
    }
    AnswerFile(request, response, *file, fault, m_Stop);
}

} // namespace DownloadServer
