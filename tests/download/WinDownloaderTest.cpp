/*
 * Drives CWinDownloader and the platform call DownloadUrlToFile against the local test server,
 * whose faults shape the answers and whose log shows which requests arrived. Downloader runs
 * report through a ReportRecorder, whose codes, last value and progress count are checked;
 * CBindCallback is tested alone by calling OnProgress directly. The DownloadUrlToFile tests check
 * the returned result code and that a failure leaves the existing target file and no temporary
 * files.
 */
#include "download/WinDownloader.h"

#include "platform/UrlDownload.h"
#include "tests/download/DownloadFixture.h"
#include "tests/support/ReportRecorder.h"

#include <gtest/gtest.h>

TEST(WinDownloader, SpaceInTheUrlIsSentAsPlus) {
    // The package is served only as "my+pkg.bin", so the request for "/my pkg.bin" succeeds only
    // if the space goes out as "+".
    DownloadFixture fixture(300 * 1024, "my+pkg.bin");
    ReportRecorder recorder;
    CWinDownloader downloader(recorder.Callback(), fixture.url("/my pkg.bin"), fixture.targetWide());
    downloader.Start();
    ASSERT_TRUE(recorder.WaitForFinal());
    EXPECT_EQ(recorder.Codes(), Codes({DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_EQ(recorder.Last().text, L"URLDownloadToFile");
    EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
    EXPECT_GT(recorder.Count(DL_CODE_PROGRESS), 0);
    EXPECT_EQ(CountLines(fixture.server().log(), "GET /my+pkg.bin -"), 1);
}

// Each fault's status maps to a platform result code that must come back as the fail report's
// value after exactly three GET attempts.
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
        EXPECT_EQ(CountRequests(fixture.server(), "GET"), 3);
        EXPECT_FALSE(std::filesystem::exists(fixture.target()));

        // The user's retry runs the download again.
        fixture.server().setFault("/" + fixture.name(), "");
        downloader.Start();
        ASSERT_TRUE(recorder.WaitForFinal(2));
        EXPECT_EQ(recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL, DL_CODE_START, DL_CODE_SUCCESS}));
        EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
    }
}

// A maximum of 0 gives no report, 25 of 100 reports 0.25, and after Abort the call answers kAbort
// without reporting, so exactly one event remains.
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

// Only a successful answer with a body is the file, and only a web address is fetched; any other
// outcome fails and leaves the file that was there.
TEST(UrlDownload, OnlyASuccessWithABodyFromAWebAddressReplacesTheFile) {
    DownloadFixture fixture(1000);
    const std::wstring target = fixture.targetWide();
    TestSupport::WriteFile(fixture.target(), "hello");
    // None of these answers counts as the file: a 200 without a body, 204, 300 and 500 all give
    // kDownloadFailure and keep "hello".
    for (const char* fault : {"status=200", "status=204", "status=300", "status=500"}) {
        fixture.server().setFault("/" + fixture.name(), fault);
        EXPECT_EQ(Platform::DownloadUrlToFile(fixture.url("/" + fixture.name()), target, nullptr),
                  Platform::kDownloadFailure)
            << fault;
        EXPECT_EQ(fixture.targetBytes(), "hello") << fault;
    }
    TestSupport::TempDir local;
    TestSupport::WriteFile(local.path() / "source file", "local");
    // File, ftp and empty addresses are refused as kDownloadInvalidUrl, and the target is still
    // "hello".
    for (const std::wstring& url : {L"file://" + local.wide() + L"/source%20file",
                                    std::wstring(L"ftp://127.0.0.1:1/x"), std::wstring()})
        EXPECT_EQ(Platform::DownloadUrlToFile(url, target, nullptr), Platform::kDownloadInvalidUrl);
    EXPECT_EQ(fixture.targetBytes(), "hello");
    // Which failure a refused connection is, is the system's own answer (see the system's tests).
    const TestSupport::RefusingPort refusing;
    const uint32_t result =
        Platform::DownloadUrlToFile(std::filesystem::path(refusing.url("/x")).wstring(), target, nullptr);
    // The refused connection may come back as either code, since the system chooses it.
    EXPECT_TRUE(result == Platform::kDownloadCannotConnect || result == Platform::kDownloadFailure) << result;
    EXPECT_EQ(fixture.targetBytes(), "hello");
    // Only the target remains in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fixture.target().parent_path()), {}),
              1); // no temporary files left
    fixture.server().setFault("/" + fixture.name(), "");
    // With the fault cleared, the same call replaces "hello" with the package.
    EXPECT_EQ(Platform::DownloadUrlToFile(fixture.url("/" + fixture.name()), target, nullptr),
              Platform::kDownloadOk);
    EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
}

// A server that never answers, or stops sending, fails the download within the stall limit instead of
// holding it for as long as the connection stays open.
TEST(UrlDownload, SilentServersFailTheDownload) {
    // One server never answers, the other stops mid-file; the Deadline bounds how long each call
    // may take, and both must fail without creating the target.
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
