#include "download/WinDownloader.h"

#include "platform/UrlDownload.h"
#include "tests/download/DownloadFixture.h"
#include "tests/support/ReportRecorder.h"

#include <gtest/gtest.h>

TEST(WinDownloader, SpaceInTheUrlIsSentAsPlus) {
    DownloadFixture fixture(300 * 1024, "my+pkg.bin");
    ReportRecorder recorder;
    CWinDownloader downloader(recorder.Callback(), fixture.url("/my pkg.bin"), fixture.targetWide());
    downloader.Start();
    ASSERT_TRUE(recorder.WaitForFinal());
    EXPECT_EQ(recorder.Codes(), Codes({DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_EQ(recorder.Last().text, L"URLDownloadToFile");
    EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
    EXPECT_GT(recorder.Count(DL_CODE_PROGRESS), 0);
    EXPECT_EQ(fixture.server().log().front(), "GET /my+pkg.bin -");
}

TEST(WinDownloader, ThreeFailedAttemptsGiveTheResultCode) {
    struct Case {
        const char* fault;
        uint32_t result;
    } cases[] = {
        {"status=404", Platform::kDownloadNotFound},
        {"status=500", Platform::kDownloadFailure},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture(1000);
        fixture.server().setFault("/" + fixture.name(), c.fault);
        ReportRecorder recorder;
        CWinDownloader downloader(recorder.Callback(), fixture.url("/" + fixture.name()),
                                  fixture.targetWide());
        downloader.Start();
        ASSERT_TRUE(recorder.WaitForFinal());
        EXPECT_EQ(recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
        EXPECT_EQ(recorder.Last().value, static_cast<int32_t>(c.result)) << c.fault;
        // The error page is not the file: no progress.
        EXPECT_EQ(recorder.Count(DL_CODE_PROGRESS), 0) << c.fault;
        EXPECT_EQ(fixture.server().log().size(), 3u);
        EXPECT_FALSE(std::filesystem::exists(fixture.target()));

        // The user's retry runs the download again.
        fixture.server().setFault("/" + fixture.name(), "");
        downloader.Start();
        ASSERT_TRUE(recorder.WaitForFinal(2));
        EXPECT_EQ(recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL, DL_CODE_START, DL_CODE_SUCCESS}));
        EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
    }
}

TEST(WinDownloader, ProgressOnlyWithAKnownMaximumAndUntilAborted) {
    ReportRecorder recorder;
    CWinDownloader::CBindCallback bind;
    bind.SetCallback(recorder.Callback());
    EXPECT_EQ(bind.OnProgress(10, 0), CWinDownloader::CBindCallback::kContinue);
    EXPECT_EQ(bind.OnProgress(25, 100), CWinDownloader::CBindCallback::kContinue);
    bind.Abort();
    EXPECT_EQ(bind.OnProgress(50, 100), CWinDownloader::CBindCallback::kAbort);
    ASSERT_EQ(recorder.Events().size(), 1u);
    EXPECT_EQ(recorder.Events()[0].value, 0.25);
}

TEST(UrlDownload, FileUrlsAndFailuresThatLeaveTheOldFile) {
    TestSupport::TempDir dir;
    std::wstring target = dir.wide() + L"/out";
    TestSupport::WriteFile(dir.path() / "source file", "hello");
    EXPECT_EQ(Platform::DownloadUrlToFile(L"file://" + dir.wide() + L"/source%20file", target, nullptr),
              Platform::kDownloadOk);
    EXPECT_EQ(TestSupport::ReadFile(dir.path() / "out"), "hello");
    // Which failure a refused connection is, is the system's own answer (see the system's tests).
    const TestSupport::RefusingPort refusing;
    const uint32_t result =
        Platform::DownloadUrlToFile(std::filesystem::path(refusing.url("/x")).wstring(), target, nullptr);
    EXPECT_TRUE(result == Platform::kDownloadCannotConnect || result == Platform::kDownloadFailure) << result;
    EXPECT_EQ(TestSupport::ReadFile(dir.path() / "out"), "hello"); // a failed download leaves the old file
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              2); // no temporary files left
}

// A server that never answers, or stops sending, fails the download within the stall limit instead of
// holding it for as long as the connection stays open.
TEST(UrlDownload, SilentServersFailTheDownload) {
    for (const char* fault : {"delay=600000", "stall"}) {
        DownloadFixture fixture(2 * kMiB);
        fixture.server().setFault("/" + fixture.name(), fault);
        TestSupport::Deadline deadline(std::string("a download from a silent server (") + fault + ")");
        EXPECT_EQ(
            Platform::DownloadUrlToFile(fixture.url("/" + fixture.name()), fixture.targetWide(), nullptr),
            Platform::kDownloadFailure)
            << fault;
        EXPECT_FALSE(std::filesystem::exists(fixture.target())) << fault;
    }
}
