/*
 * Linux test proxies live in environment variables held by a ScopedEnvironment member. Fixed sets
 * the proxy and bypass variables, None clears them all, and Script throws because no variable can
 * name a script.
 */
#include "tests/support/SystemProxy.h"

#include "tests/support/ScopedEnvironment.h"

#include <stdexcept>

namespace TestSupport {
namespace {

class EnvironmentProxy : public SystemProxy {
public:
    // All eight names, in both cases, are cleared first so a proxy from the caller's shell cannot
    // mix in. An empty proxy or bypass stays unset, which is how None gives a direct connection.
    EnvironmentProxy(const std::string& proxy, const std::string& bypass) {
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
            m_Environment.Unset(name);
        if (!proxy.empty()) {
            m_Environment.Set("http_proxy", proxy);
            m_Environment.Set("https_proxy", proxy);
        }
        if (!bypass.empty())
            m_Environment.Set("no_proxy", bypass);
        // No desktop to ask either: the test's own setting is the only one.
        m_Environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    }

private:
    ScopedEnvironment m_Environment;
};

} // namespace

std::unique_ptr<SystemProxy> SystemProxy::Fixed(const std::string& proxy, const std::string& bypass) {
    return std::make_unique<EnvironmentProxy>(proxy, bypass);
}

std::unique_ptr<SystemProxy> SystemProxy::Script(const std::string&) {
    throw std::logic_error("the environment names no configuration script");
}

std::unique_ptr<SystemProxy> SystemProxy::None() {
    return std::make_unique<EnvironmentProxy>("", "");
}

} // namespace TestSupport
