// What only a Linux test can arrange (a file-size limit standing for a full disk, certificates made
// for one test with openssl), and the answers of the Linux stand-in for the system download.
#include "platform/CurlRequest.h"
#include "platform/UrlDownload.h"
#include "tests/download/DownloadFixture.h"
#include "tests/support/ProxyServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SystemProxy.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A certificate authority and a certificate for 127.0.0.1 signed by it, made for one test.
struct TestAuthority {
    TestSupport::TempDir dir;
    fs::path ca = dir.path() / "ca.pem";
    fs::path certificate = dir.path() / "server.pem";
    fs::path key = dir.path() / "server.key";

    TestAuthority() {
        const std::string d = dir.path().string();
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        auto result = TestSupport::RunCommand(
            "cd '" + d + "' && openssl req -x509" + ec +
            " -keyout ca.key -out ca.pem -days 2 -subj /CN=TestCA" + " && openssl req" + ec +
            " -keyout server.key -out server.csr -subj /CN=127.0.0.1" +
            " && printf 'subjectAltName=IP:127.0.0.1\\n' > ext.cnf" +
            " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2" +
            " -extfile ext.cnf -out server.pem 2>&1");
        EXPECT_EQ(result.status, 0) << result.output;
    }
};

} // namespace

TEST(DownloadContract, AFullDiskEndsInFailureNeverInAShortFile) {
    struct Case {
        int type;
        const char* last; // the final line tovaclip-fetch prints, values exactly as reported
    } cases[] = {
        {1, "1004\t23\tLibCurl"},
        {2, "1004\t-2146697208\tURLDownloadToFile"},
        {3, "1004\t23\tLibCurl"},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture(2 * kMiB);
        // A file-size limit of 1 MiB stands for a full disk; the process must see the failed write,
        // not die of the signal. No digest folder: the integrity check cannot catch a short file.
        auto result = TestSupport::RunCommand("bash -c \"trap '' XFSZ; ulimit -f 1024; exec '" +
                                              TestSupport::BinPath("tovaclip-fetch").string() + "' --type " +
                                              std::to_string(c.type) + " '" +
                                              fixture.server().url("/" + fixture.name()) + "' '" +
                                              fixture.target().string() + "'\" 2>/dev/null");
        EXPECT_EQ(result.status, 1) << c.type << result.output;
        auto lines = TestSupport::SplitLines(result.output);
        ASSERT_FALSE(lines.empty()) << c.type;
        EXPECT_EQ(lines.back(), c.last) << c.type;
        EXPECT_EQ(std::ranges::count_if(lines, [](const auto& line) { return line.starts_with("1003"); }), 0);
    }
}

// Through a proxy too: the connection is tunnelled, and the origin server's certificate still checked.
TEST(DownloadContract, TlsIsCheckedAgainstTheTrustedAuthorities) {
    TestAuthority authority;
    TestSupport::ProxyServer proxy;
    for (auto [trusted, proxied] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        ScopedEnvironment environment;
        if (trusted)
            environment.Set(Platform::kExtraCaFileVariable, authority.ca.string());
        else
            environment.Unset(Platform::kExtraCaFileVariable);
        auto setting = TestSupport::SystemProxy::Fixed(proxied ? proxy.address() : "");
        for (int type : kTypes) {
            SCOPED_TRACE(std::string(trusted ? "trusted" : "untrusted") +
                         (proxied ? ", through the proxy" : "") + ", type " + std::to_string(type));
            TestSupport::TempDir served;
            std::string bytes(kMiB + 5, 'x');
            TestSupport::WriteFile(served.path() / "pkg.bin", bytes);
            TestSupport::DownloadServer server(
                served.path(), {"--cert", authority.certificate.string(), "--key", authority.key.string()});
            TestSupport::TempDir out;
            TypedRun run(type, fs::path(server.url("/pkg.bin")).wstring(), out.wide() + L"/pkg.exe");
            ASSERT_TRUE(run.recorder.WaitForFinal());
            if (trusted) {
                EXPECT_EQ(run.recorder.Last().code, DL_CODE_SUCCESS);
                EXPECT_TRUE(TestSupport::ReadFile(out.path() / "pkg.exe") == bytes);
            } else {
                EXPECT_EQ(run.recorder.Last().code, DL_CODE_FAIL);
                EXPECT_EQ(CountRequests(server, "GET"), 0); // nothing was asked of an unchecked server
            }
            const std::string tunnel = "CONNECT 127.0.0.1:" + std::to_string(server.port());
            EXPECT_EQ(CountLines(proxy.requests(), tunnel) > 0, proxied);
        }
    }
}

TEST(UrlDownload, RefusedConnectionCannotConnect) {
    TestSupport::TempDir dir;
    const TestSupport::RefusingPort refusing;
    EXPECT_EQ(
        Platform::DownloadUrlToFile(fs::path(refusing.url("/x")).wstring(), dir.wide() + L"/out", nullptr),
        Platform::kDownloadCannotConnect);
}
