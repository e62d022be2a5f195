#include "download/CurlDownloader.h"
#include "download/CurlClient.h"

#include "config/Reporting.h"
#include "tests/download/DownloadFixture.h"
#include "tests/support/ReportRecorder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Keeps the reasons of the task reports, which must all be length-query reports.
struct TaskRecorder : ReportSink {
    std::vector<std::wstring> reasons;
    void Task(const std::wstring& name, const std::wstring& reason, double) override {
        EXPECT_EQ(name, L"下载失败原因");
        reasons.push_back(reason);
    }
    void Click(const std::wstring&) override { ADD_FAILURE(); }
    void View() override { ADD_FAILURE(); }
    void Crash() override { ADD_FAILURE(); }
};

// Runs a single-transfer download to its final report(s), restarting on DL_CODE_RETRY.
struct CurlRun {
    ReportRecorder recorder;
    std::unique_ptr<CCurlDownloader> downloader;

    CurlRun(DownloadFixture& fixture, const std::string& path, int finals = 1) {
        downloader =
            std::make_unique<CCurlDownloader>(recorder.Callback(), fixture.url(path), fixture.targetWide());
        recorder.RestartOnRetry(downloader.get());
        downloader->Start();
        EXPECT_TRUE(recorder.WaitForFinal(finals));
    }
};

} // namespace

TEST(CurlDownloader, RedirectChainToTheDigestFolder) {
    DownloadFixture fixture(2 * kMiB + 123);
    CurlRun run(fixture, "/redirect/2/" + fixture.name());
    EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_EQ(run.recorder.Last().text, L"LibCurl");
    EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
    EXPECT_FALSE(fs::exists(fixture.target().string() + ".part"));
    // The transfer itself went to the address after the redirects.
    auto log = fixture.server().log();
    EXPECT_EQ(CountLines(log, "GET " + fixture.digestPath()), 1);
    EXPECT_EQ(CountLines(log, "GET /redirect/"), 0);
}

TEST(CurlDownloader, SmallFileIsRefusedSixTimesWithoutTransfer) {
    DownloadFixture fixture(500 * 1024);
    CurlRun run(fixture, fixture.digestPath());
    EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(run.recorder.Last().value, CurlClient::kResultLengthUnknown);
    auto log = fixture.server().log();
    EXPECT_EQ(CountLines(log, "GET "), 0);
    EXPECT_EQ(CountLines(log, "HEAD "), 6 * 3); // three HEAD requests in each of the six attempts
}

TEST(CurlDownloader, InterruptedTransfersEndRight) {
    struct Case {
        const char* name;
        const char* faults;
        std::vector<std::string> gets; // Range of each GET; "bytes=?-" stands for any resume offset
    } cases[] = {
        {"cut: the next attempt resumes from the part file", "cut=100000,times=1", {"-", "bytes=100000-"}},
        // The whole file again instead of the rest: the part file starts again from byte 0.
        {"cut, then a server that ignores the range", "cut=100000,times=1;norange", {"-", "bytes=100000-"}},
        // Nothing arrives after the headers: the attempt ends after five seconds, the next one resumes.
        {"stalled transfer", "stall,times=1", {"-", "bytes=?-"}},
        {"HEAD never answered", "delay=60000,times=1", {"-"}},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture(3 * kMiB);
        fixture.server().setFault(fixture.digestPath(), c.faults);
        CurlRun run(fixture, fixture.digestPath());
        EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_SUCCESS})) << c.name;
        EXPECT_TRUE(fixture.targetBytes() == fixture.bytes()) << c.name;
        std::vector<std::string> gets;
        for (const auto& line : fixture.server().log()) {
            std::string range = line.substr(line.rfind(' ') + 1);
            // What a stalled answer brought before it was given up depends on timing; it is kept.
            if (range.starts_with("bytes=") && range != "bytes=0-" && std::ranges::count(c.gets, "bytes=?-"))
                range = "bytes=?-";
            if (line.starts_with("GET "))
                gets.push_back(range);
        }
        EXPECT_EQ(gets, c.gets) << c.name;
    }
}

TEST(CurlDownloader, EveryAttemptCutSpendsTheBudgetInTwelveTransfers) {
    DownloadFixture fixture(3 * kMiB);
    fixture.server().setFault(fixture.digestPath(), "cut=1000");
    CurlRun run(fixture, fixture.digestPath());
    EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(run.recorder.Last().value, 18.0);
    auto log = fixture.server().log();
    EXPECT_EQ(CountLines(log, "GET "), 12);
    // Each attempt continues where the previous one stopped.
    EXPECT_EQ(CountLines(log, "GET " + fixture.digestPath() + " bytes=11000-"), 1);
}

TEST(CurlDownloader, NotFoundOnTheTransferKeepsThePartFile) {
    DownloadFixture fixture(kMiB);
    fixture.server().setFault(fixture.digestPath(), "status=404,get");
    CurlRun run(fixture, fixture.digestPath());
    EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(run.recorder.Last().value, 22.0);
    EXPECT_TRUE(fs::exists(fixture.target().string() + ".part"));
    run.downloader.reset(); // the downloader takes its part file with it
    EXPECT_FALSE(fs::exists(fixture.target().string() + ".part"));
}

TEST(CurlClient, LengthLimitAndStatusReports) {
    struct Case {
        size_t size;
        const char* headFault;
        int result;
        std::vector<std::wstring> statusReports;
    } cases[] = {
        {kMiB, nullptr, 0, {}},
        {kMiB - 1, nullptr, CurlClient::kResultLengthUnknown, {}},
        // A HEAD status of 400 fails the first way of learning the length but passes the second.
        {kMiB, "status=400", CurlClient::kResultLengthUnknown, {L"1.获取文件大小的状态码为=400；"}},
        {kMiB,
         "status=401",
         CurlClient::kResultLengthUnknown,
         {L"1.获取文件大小的状态码为=401；", L"1.获取文件大小的状态码为=401；"}},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture(c.size);
        if (c.headFault)
            fixture.server().setFault(fixture.digestPath(), c.headFault);
        auto sink = std::make_shared<TaskRecorder>();
        SetReportSink(sink);
        CurlClient client(fixture.url(fixture.digestPath()), fixture.targetWide());
        EXPECT_EQ(client.Start(), c.result) << c.size;
        EXPECT_EQ(sink->reasons, c.statusReports) << c.size;
        if (c.result == 0)
            EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
        else
            EXPECT_EQ(CountLines(fixture.server().log(), "GET "), 0);
        SetReportSink(nullptr);
    }
}

TEST(CurlClient, ProgressCountsThePartFileAlreadyThere) {
    DownloadFixture fixture(2 * kMiB);
    TestSupport::WriteFile(fixture.target().string() + ".part", fixture.bytes().substr(0, 300));
    CurlClient client(fixture.url(fixture.digestPath()), fixture.targetWide());
    double firstPercent = -1;
    client.SetProgressHook([&](double, double, double percent) {
        if (firstPercent < 0)
            firstPercent = percent;
    });
    ASSERT_EQ(client.Start(), 0);
    EXPECT_EQ(fixture.targetBytes(), fixture.bytes());
    EXPECT_EQ(CountLines(fixture.server().log(), "GET " + fixture.digestPath() + " bytes=300-"), 1);
    // The first progress call comes before any new byte: the percentage is the part file's share.
    EXPECT_DOUBLE_EQ(firstPercent, 300.0 * 100.0 / static_cast<double>(fixture.bytes().size()));
}

TEST(CurlClient, AFinishedFileThatCannotReplaceTheTargetIsAFailure) {
    DownloadFixture fixture(kMiB);
    std::filesystem::create_directories(fixture.target() / "occupied"); // a folder in the target's place
    CurlClient client(fixture.url(fixture.digestPath()), fixture.targetWide());
    EXPECT_EQ(client.Start(), CurlClient::kResultMoveFailed);
    EXPECT_TRUE(std::filesystem::is_directory(fixture.target()));
}
