// Where Windows finds the user's proxy: the Internet options, with their fixed proxy and bypass list,
// or a configuration script read through WinHTTP.
#include "platform/ProxyLookup.h"
#include "tests/download/DownloadFixture.h"
#include "tests/support/DownloadServer.h"
#include "tests/support/ProxyServer.h"
#include "tests/support/SystemProxy.h"

#include <gtest/gtest.h>

using Platform::ProxyForUrl;
using Platform::ProxySource;
using TestSupport::SystemProxy;

TEST(ProxyLookup, TheInternetOptionsFixedProxyAndItsBypassList) {
    {
        // With no proxy configured the route is direct; the block ends this setting before the
        // fixed one below is made.
        auto setting = SystemProxy::None();
        EXPECT_TRUE(ProxyForUrl("http://a.example/x").Direct());
    }
    auto setting = SystemProxy::Fixed("http=h.example:1;https=s.example:2", "<local>;*.corp.example");
    struct Case {
        const char* url;
        const char* proxy;
    } cases[] = {
        {"http://a.example/x", "http://h.example:1"},
        {"https://a.example/x", "http://s.example:2"},
        {"http://intranet/x", ""},
        {"https://wiki.corp.example/x", ""},
    };
    for (const Case& c : cases) {
        const Platform::ProxyRoute route = ProxyForUrl(c.url);
        EXPECT_EQ(route.proxy, c.proxy) << c.url;
        // Bypassed URLs still report SystemSetting as their source, since the setting decided
        // them.
        EXPECT_EQ(route.source, ProxySource::SystemSetting) << c.url;
    }
}

// The script is served by the download server; a download follows its answer.
TEST(ProxyLookup, AConfigurationScriptDecides) {
    TestSupport::ProxyServer proxy;
    TestSupport::TempDir served;
    // The script answers DIRECT for direct.example and the local proxy server for every other
    // host.
    TestSupport::WriteFile(served.path() / "proxy.pac",
                           "function FindProxyForURL(url, host) {\n"
                           "  if (host == \"direct.example\") return \"DIRECT\";\n"
                           "  return \"PROXY 127.0.0.1:" +
                               std::to_string(proxy.port()) + "\";\n}\n");
    TestSupport::DownloadServer scripts(served.path());
    auto setting = SystemProxy::Script(scripts.url("/proxy.pac"));

    Platform::ProxyRoute route = ProxyForUrl("http://a.example/x");
    EXPECT_EQ(route.proxy, "http://127.0.0.1:" + std::to_string(proxy.port()));
    EXPECT_EQ(route.source, ProxySource::Script);
    // A DIRECT answer becomes a direct route that still names Script as its source.
    route = ProxyForUrl("http://direct.example/x");
    EXPECT_TRUE(route.Direct());
    EXPECT_EQ(route.source, ProxySource::Script);

    // A type 1 download then has to pass through that proxy, so the proxy's log must hold the
    // download's URL.
    DownloadFixture fixture(2 * kMiB);
    TypedRun run(1, fixture.url(fixture.digestPath()), fixture.targetWide());
    ASSERT_TRUE(run.recorder.WaitForFinal());
    EXPECT_EQ(run.recorder.Last().code, DL_CODE_SUCCESS);
    const auto lines = proxy.requests();
    EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
        return line.find(fixture.server().url(fixture.digestPath())) != std::string::npos;
    })) << ::testing::PrintToString(lines);
}
