// Where a server may send a download: ten hops at most, on http and https only. A refused redirect
// ends the download at once with its own text, whichever downloader met it.
#include "tests/download/DownloadFixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A "file:" address of a local file, as a server could name it.
std::string fileUrl(const fs::path& path) {
    const std::string text = path.generic_string();
    return "file://" + std::string(text.starts_with('/') ? "" : "/") + text;
}

// Requests the server saw for paths beginning with `prefix`, whatever their method.
int requestsTo(TestSupport::DownloadServer& server, const std::string& prefix) {
    const auto log = server.log();
    return CountLines(log, "GET " + prefix) + CountLines(log, "HEAD " + prefix);
}

void expectRefused(const TypedRun& run, const DownloadFixture& fixture) {
    EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(run.recorder.Last().text, kTextRedirectRefused);
    EXPECT_FALSE(fs::exists(fixture.target()));
}

} // namespace

// "/redirect/N/" answers N + 1 redirects before the file.
TEST(DownloadRedirects, TenHopsAreFollowedAndAnEleventhEndsTheDownloadAtOnce) {
    DownloadFixture fixture(2 * kMiB);
    for (int type : kTypes) {
        SCOPED_TRACE("type " + std::to_string(type));
        {
            TypedRun run(type, fixture.url("/redirect/9/" + fixture.name()), fixture.targetWide());
            ASSERT_TRUE(run.recorder.WaitForFinal());
            EXPECT_EQ(run.recorder.Last().code, DL_CODE_SUCCESS);
            EXPECT_TRUE(fixture.targetBytes() == fixture.bytes());
        }
        fs::remove(fixture.target());
        fixture.server().reset();
        TypedRun run(type, fixture.url("/redirect/10/" + fixture.name()), fixture.targetWide());
        ASSERT_TRUE(run.recorder.WaitForFinal());
        expectRefused(run, fixture);
        EXPECT_EQ(requestsTo(fixture.server(), fixture.digestPath()), 0);
        // No second attempt: the single transfer asks its three discovery requests once, the others
        // one request.
        EXPECT_LE(requestsTo(fixture.server(), "/redirect/10/"), type == 1 ? 3 : 1);
    }
}

TEST(DownloadRedirects, ARedirectOffTheWebOrInALoopIsRefused) {
    DownloadFixture fixture(2 * kMiB);
    TestSupport::TempDir local;
    TestSupport::WriteFile(local.path() / fixture.name(), fixture.bytes()); // the very package, locally
    const std::string locations[] = {"/first", "ftp://127.0.0.1:1/" + fixture.name(),
                                     fileUrl(local.path() / fixture.name())};
    for (const std::string& location : locations) {
        // "/first" sends every request back to itself.
        fixture.server().setFault("/first", "redirect=" + location);
        for (int type : kTypes) {
            SCOPED_TRACE(location + ", type " + std::to_string(type));
            TypedRun run(type, fixture.url("/first"), fixture.targetWide());
            ASSERT_TRUE(run.recorder.WaitForFinal());
            expectRefused(run, fixture);
        }
    }
}
