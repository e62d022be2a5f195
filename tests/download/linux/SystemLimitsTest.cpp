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
#include <sys/stat.h>
#include <unistd.h>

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

// Once on https, a redirect never leads down to http, where anyone on the path could change the
// package; up from http to https is fine.
TEST(DownloadRedirects, NeverFromHttpsDownToHttp) {
    TestAuthority authority;
    ScopedEnvironment environment;
    environment.Set(Platform::kExtraCaFileVariable, authority.ca.string());
    TestSupport::TempDir served;
    const std::string bytes(kMiB + 5, 'x');
    TestSupport::WriteFile(served.path() / "pkg.bin", bytes);
    TestSupport::DownloadServer plain(served.path());
    TestSupport::DownloadServer secure(
        served.path(), {"--cert", authority.certificate.string(), "--key", authority.key.string()});
    plain.setFault("/first", "redirect=" + secure.url("/pkg.bin"));
    secure.setFault("/first", "redirect=" + plain.url("/pkg.bin"));
    for (int type : kTypes) {
        SCOPED_TRACE("type " + std::to_string(type));
        TestSupport::TempDir out;
        {
            TypedRun up(type, fs::path(plain.url("/first")).wstring(), out.wide() + L"/pkg.exe");
            ASSERT_TRUE(up.recorder.WaitForFinal());
            EXPECT_EQ(up.recorder.Last().code, DL_CODE_SUCCESS);
            EXPECT_TRUE(TestSupport::ReadFile(out.path() / "pkg.exe") == bytes);
        }
        fs::remove(out.path() / "pkg.exe");
        plain.reset();
        plain.setFault("/first", "redirect=" + secure.url("/pkg.bin"));
        TypedRun down(type, fs::path(secure.url("/first")).wstring(), out.wide() + L"/pkg.exe");
        ASSERT_TRUE(down.recorder.WaitForFinal());
        EXPECT_EQ(down.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
        EXPECT_EQ(down.recorder.Last().text, kTextRedirectRefused);
        EXPECT_TRUE(plain.log().empty()); // nothing was asked over plain http
        EXPECT_FALSE(fs::exists(out.path() / "pkg.exe"));
    }
}

// A folder the user may not write in is named as such. The administrator may write anywhere, so as root
// the download runs as another user.
TEST(DownloadLocalFaults, AFolderWithoutWritePermissionIsNamed) {
    DownloadFixture fixture(2 * kMiB);
    const fs::path folder = fixture.target().parent_path();
    for (int type : kTypes) {
        SCOPED_TRACE("type " + std::to_string(type));
        if (geteuid() == 0) {
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
            auto result = TestSupport::RunCommand(
                "runuser -u nobody -- '" + TestSupport::BinPath("tovaclip-fetch").string() + "' --type " +
                std::to_string(type) + " '" + fixture.server().url(fixture.digestPath()) + "' '" +
                fixture.target().string() + "' 2>/dev/null");
            EXPECT_EQ(result.status, 1) << result.output;
            const auto lines = TestSupport::SplitLines(result.output);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "1004\t" + std::to_string(EACCES) + "\tFolderNotWritable");
        } else {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            TypedRun run(type, fixture.url(fixture.digestPath()), fixture.targetWide());
            ASSERT_TRUE(run.recorder.WaitForFinal());
            chmod(folder.c_str(), 0755);
            EXPECT_EQ(run.recorder.Last().text, kTextFolderDenied);
        }
        EXPECT_FALSE(fs::exists(fixture.target()));
        EXPECT_TRUE(fixture.server().log().empty());
    }
}

TEST(UrlDownload, RefusedConnectionCannotConnect) {
    TestSupport::TempDir dir;
    const TestSupport::RefusingPort refusing;
    EXPECT_EQ(
        Platform::DownloadUrlToFile(fs::path(refusing.url("/x")).wstring(), dir.wide() + L"/out", nullptr),
        Platform::kDownloadCannotConnect);
}
