#pragma once

#include <string>

// Which proxy a request to an address goes through, as the user's system says. Every HTTP request of
// the program asks here, so that every downloader and the analytics post take the same way out.
namespace Platform {

// Where the answer came from, for the diagnostic log.
enum class ProxySource {
    Nothing,       // nothing is set: direct
    Environment,   // http_proxy, https_proxy, all_proxy, no_proxy
    Desktop,       // the desktop's proxy resolver
    SystemSetting, // the fixed proxy of the system's Internet settings and its bypass list
    Script,        // a configuration script, given or found by automatic detection
};

struct ProxyRoute {
    // libcurl's form of the proxy, "scheme://[user:password@]host:port"; empty means direct.
    std::string proxy;
    ProxySource source = ProxySource::Nothing;

    bool Direct() const { return proxy.empty(); }
};

// The route for a request to `url`. Asking the desktop or a configuration script waits a few seconds
// at most; a system that cannot answer means direct.
ProxyRoute ProxyForUrl(const std::string& url);

// "proxy http://host:3128 (environment)" or "direct (nothing set)": the route without its credentials.
std::string DescribeRoute(const ProxyRoute& route);

} // namespace Platform
