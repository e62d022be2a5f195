// Where Linux finds the user's proxy: the environment first, then the desktop's proxy resolver.
#include "platform/ProxyLookup.h"
#include "tests/support/FakePortal.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

using Platform::ProxyForUrl;
using Platform::ProxySource;

namespace {

// Both spellings of each variable are cleared because the cases set either one; a value left over
// from the shell running the tests would otherwise change the answers.
constexpr const char* kVariables[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                      "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};

// A clean environment with no desktop to ask, then `settings` ("name=value").
void setOnly(ScopedEnvironment& environment,
             std::initializer_list<std::pair<const char*, const char*>> settings) {
    for (const char* name : kVariables)
        environment.Unset(name);
    // A bus address with no socket behind it leaves no desktop resolver to reach, so only the
    // environment can answer unless a FakePortal later sets its own address.
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    for (const auto& [name, value] : settings)
        environment.Set(name, value);
}

} // namespace

// An https URL with only http_proxy set gets no proxy and the source Nothing; lowercase
// https_proxy beats HTTPS_PROXY; all_proxy covers https; a no_proxy match, whether the suffix
// 'example' of a.example or '*', gives a direct route still credited to Environment; and a
// no_proxy naming another host keeps the proxy with its credentials.
TEST(ProxyLookup, TheEnvironmentDecidesByScheme) {
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> settings;
        const char* url;
        const char* proxy; // empty: direct
        ProxySource source;
    } cases[] = {
        {{}, "http://a.example/x", "", ProxySource::Nothing},
        {{{"http_proxy", "http://p:1"}}, "http://a.example/x", "http://p:1", ProxySource::Environment},
        {{{"http_proxy", "http://p:1"}}, "https://a.example/x", "", ProxySource::Nothing},
        {{{"HTTPS_PROXY", "http://q:2"}}, "https://a.example/x", "http://q:2", ProxySource::Environment},
        {{{"https_proxy", "http://lower:3"}, {"HTTPS_PROXY", "http://upper:4"}},
         "https://a.example/",
         "http://lower:3",
         ProxySource::Environment},
        {{{"all_proxy", "socks5://s:5"}}, "https://a.example/x", "socks5://s:5", ProxySource::Environment},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "example,localhost"}},
         "http://a.example/x",
         "",
         ProxySource::Environment},
        {{{"http_proxy", "http://p:1"}, {"NO_PROXY", "*"}},
         "http://a.example/x",
         "",
         ProxySource::Environment},
        {{{"http_proxy", "http://u:pw@p:1"}, {"no_proxy", "other.example"}},
         "http://a.example/x",
         "http://u:pw@p:1",
         ProxySource::Environment},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        setOnly(environment, c.settings);
        const Platform::ProxyRoute route = ProxyForUrl(c.url);
        EXPECT_EQ(route.proxy, c.proxy) << c.url;
        EXPECT_EQ(route.source, c.source) << c.url;
    }
}

TEST(ProxyLookup, WithoutEnvironmentTheDesktopsResolverAnswers) {
    struct Case {
        const char* answers;
        const char* proxy;
        ProxySource source;
    } cases[] = {
        {"http://desk.example:3128", "http://desk.example:3128", ProxySource::Desktop},
        {"direct://", "", ProxySource::Desktop},
        {"socks://s.example:1080 direct://", "socks5://s.example:1080", ProxySource::Desktop},
        {"ftp://unusable:21 http://second:8080", "http://second:8080", ProxySource::Desktop},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        // The variable is set before the portal starts, so the spawned portal inherits it through
        // environ.
        setOnly(environment, {{"FAKE_PORTAL_PROXIES", c.answers}});
        TestSupport::FakePortal portal;
        const Platform::ProxyRoute route = ProxyForUrl("https://a.example/x");
        EXPECT_EQ(route.proxy, c.proxy) << c.answers;
        EXPECT_EQ(route.source, c.source) << c.answers;
        // The environment, when it names a proxy, comes first.
        environment.Set("https_proxy", "http://env:1");
        // A proxy variable set afterwards takes over even while the desktop resolver is still
        // running.
        EXPECT_EQ(ProxyForUrl("https://a.example/x").source, ProxySource::Environment);
    }
}
