// Every request of the program goes the way the user's proxy setting says, through a real proxy:
// each downloader and the analytics post, the addresses that bypass it, a proxy that asks who we are,
// one that refuses and one that cannot be reached.
#include "analytics/sdk/BodyEncoding.h"
#include "analytics/sdk/HttpSender.h"
#include "tests/download/DownloadFixture.h"
#include "tests/proxy/ProxiedTypes.h"
#include "tests/support/ProxyServer.h"
#include "tests/support/SystemProxy.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using TestSupport::ProxyServer;
using TestSupport::SystemProxy;

namespace {

// Request lines of the proxy's log that ask for `path` of the download server.
int proxiedRequests(const ProxyServer& proxy, DownloadFixture& fixture, const std::string& path) {
    const std::string address = fixture.server().url(path);
    return static_cast<int>(std::ranges::count_if(
        proxy.requests(), [&](const std::string& line) { return line.find(address) != std::string::npos; }));
}

// Runs a download of the fixture's package with `type` to its end and returns its final report.
Event download(DownloadFixture& fixture, int type) {
    std::filesystem::remove(fixture.target());
    TypedRun run(type, fixture.url(fixture.digestPath()), fixture.targetWide());
    EXPECT_TRUE(run.recorder.WaitForFinal()) << "type " << type;
    EXPECT_EQ(run.recorder.Count(DL_CODE_RETRY), 0) << "type " << type;
    return run.recorder.Last();
}

} // namespace

TEST(ProxyDownload, EveryDownloaderGoesThroughTheProxyUnlessTheAddressBypassesIt) {
    DownloadFixture fixture(2 * kMiB);
    ProxyServer proxy;
    for (bool bypassed : {false, true}) {
        auto setting = SystemProxy::Fixed(proxy.address(), bypassed ? "127.0.0.1" : "");
        for (int type : kProxiedTypes) {
            SCOPED_TRACE((bypassed ? "bypassed, type " : "through the proxy, type ") + std::to_string(type));
            const int before = proxiedRequests(proxy, fixture, fixture.digestPath());
            EXPECT_EQ(download(fixture, type).code, DL_CODE_SUCCESS);
            EXPECT_TRUE(fixture.targetBytes() == fixture.bytes());
            const int through = proxiedRequests(proxy, fixture, fixture.digestPath()) - before;
            if (bypassed)
                EXPECT_EQ(through, 0);
            else
                EXPECT_GT(through, 0);
        }
    }
}

TEST(ProxyDownload, CredentialsOfTheProxyAddressAnswerItsQuestion) {
    DownloadFixture fixture(2 * kMiB);
    ProxyServer proxy("installer:s3cret");
    auto setting = SystemProxy::Fixed(proxy.address("installer:s3cret"));
    for (int type : {1, 3}) {
        SCOPED_TRACE("type " + std::to_string(type));
        EXPECT_EQ(download(fixture, type).code, DL_CODE_SUCCESS);
        EXPECT_TRUE(fixture.targetBytes() == fixture.bytes());
        EXPECT_GT(proxiedRequests(proxy, fixture, fixture.digestPath()), 0);
    }
}

// A refusal ends the download at once, with the proxy named as its cause; so does a proxy that
// cannot be reached, within the usual attempts.
TEST(ProxyDownload, ARefusingOrUnreachableProxyIsNamedAsTheCause) {
    DownloadFixture fixture(2 * kMiB);
    ProxyServer asking("installer:s3cret");
    const TestSupport::RefusingPort closed;
    struct Case {
        std::string proxy;
        const wchar_t* text;
    } cases[] = {
        {asking.address(), kTextProxyRefused},
        {"http://127.0.0.1:" + std::to_string(closed.port()), kTextProxyUnreachable},
    };
    for (const Case& c : cases) {
        auto setting = SystemProxy::Fixed(c.proxy);
        for (int type : kProxiedTypes) {
            SCOPED_TRACE(c.proxy + ", type " + std::to_string(type));
            const Event last = download(fixture, type);
            EXPECT_EQ(last.code, DL_CODE_FAIL);
            EXPECT_EQ(last.text, c.text);
            EXPECT_FALSE(std::filesystem::exists(fixture.target()));
        }
    }
}

TEST(ProxyAnalytics, PostsGoThroughTheProxyAndGiveUpQuietlyWhenRefused) {
    TestSupport::TempDir records;
    TestSupport::ToolProcess collector("analytics-collector",
                                       {"--out", TestSupport::ToolPath(records.path() / "records.jsonl")});
    const std::string url = "http://127.0.0.1:" + std::to_string(collector.port()) + "/collect?project=pc";
    const std::string body = qx_analytics::EncodeBody("[]").value();
    {
        ProxyServer proxy;
        auto setting = SystemProxy::Fixed(proxy.address());
        qx_analytics::HttpSender sender(url);
        EXPECT_EQ(sender.post(body, "", sender.headers()).status, 200);
        const auto lines = proxy.requests();
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
            return line.starts_with("POST " + url);
        })) << ::testing::PrintToString(lines);
    }
    ProxyServer asking("installer:s3cret");
    auto setting = SystemProxy::Fixed(asking.address());
    qx_analytics::HttpSender sender(url);
    std::string errors = TestSupport::CaptureStandardError(
        [&] { EXPECT_NE(sender.post(body, "", sender.headers()).status, 200); });
    EXPECT_NE(errors.find("Analytics SDK send failed"), std::string::npos) << errors;
}
