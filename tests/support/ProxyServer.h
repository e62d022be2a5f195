#pragma once

#include "tests/support/TestSupport.h"
#include "tests/support/ToolProcess.h"

#include <string>
#include <vector>

namespace TestSupport {

// A real proxy (bin/proxy-server, which runs Debian's tinyproxy) on a loopback port for the life of
// this object: open, or asking for `user` ("name:password") with Basic authentication.
class ProxyServer {
public:
    explicit ProxyServer(const std::string& user = {});
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    int port() const { return m_Process.port(); }
    // "http://127.0.0.1:<port>", with "name:password@" when `credentials` are given.
    std::string address(const std::string& credentials = {}) const;
    // The request lines the proxy took, in order, from its own log ("GET http://... HTTP/1.1",
    // "CONNECT 127.0.0.1:443 HTTP/1.1").
    std::vector<std::string> requests() const;

private:
    TempDir m_Folder;
    ToolProcess m_Process;
};

} // namespace TestSupport
