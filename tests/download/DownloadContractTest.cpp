#include "download/CurlDownloader.h"
#include "download/Downloader.h"
#include "download/IntegrityCheck.h"
#include "download/MTCurlDownloader.h"
#include "download/RetryBudget.h"
#include "download/WinDownloader.h"

#include "tests/download/DownloadFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(DownloadContract, DownloadTypeChoosesTheDownloader) {
    TestSupport::TempDir dir;
    auto make = [&](int type) {
        return CreateDownloader(
            type, [](int32_t, double, const wchar_t*) {}, L"http://127.0.0.1:1/x", dir.wide() + L"/t");
    };
    for (int type : {0, 1, 4, -1})
        EXPECT_NE(dynamic_cast<CCurlDownloader*>(make(type).get()), nullptr) << type;
    EXPECT_NE(dynamic_cast<CWinDownloader*>(make(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<CMTCurlDownloader*>(make(3).get()), nullptr);
}

TEST(DownloadContract, RetryBudgetChargesPartialFilesLess) {
    struct Case {
        int code;
        int attemptsChargeFirst; // charge, then stop at 0 or less
    } cases[] = {{18, 12}, {22, 6}, {-998, 6}};
    for (const auto& c : cases) {
        RetryBudget budget;
        int attempts = 1;
        for (budget.Charge(c.code); budget.Available(); budget.Charge(c.code))
            ++attempts;
        EXPECT_EQ(attempts, c.attemptsChargeFirst) << c.code;
    }
}

TEST(DownloadContract, IntegrityCheckAgainstTheDigestFolder) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.path() / "f", "abc"); // md5 900150983cd24fb0d6963f7d28e17f72
    std::wstring file = dir.wide() + L"/f";
    struct Case {
        std::string url;
        std::wstring path;
        IntegrityOutcome outcome;
    } cases[] = {
        {"http://h/900150983cd24fb0d6963f7d28e17f72/f.exe", file, IntegrityOutcome::Match},
        {"http://h/900150983CD24FB0D6963F7D28E17F72/f.exe", file, IntegrityOutcome::Match},
        {"http://h/000150983cd24fb0d6963f7d28e17f72/f.exe", file, IntegrityOutcome::Mismatch},
        {"http://h/f.exe", file, IntegrityOutcome::DigestMissing},
        {"f.exe", file, IntegrityOutcome::DigestMissing},
        {"http://h/000150983cd24fb0d6963f7d28e17f72/f.exe", dir.wide() + L"/missing",
         IntegrityOutcome::Match},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckIntegrity(c.url, c.path), c.outcome) << c.url;
}

namespace {

// The two downloaders of our own, and where they differ in what a test sees.
struct CurlKind {
    int type;
    std::wstring textPrefix;  // of their digest notices
    bool keepsMismatchedFile; // a file whose digest is wrong stays at the target
};
const CurlKind kCurlKinds[] = {{1, L"curl", true}, {3, L"mtcurl", false}};

int countLines(const std::vector<std::string>& log, const std::string& prefix) {
    return static_cast<int>(
        std::ranges::count_if(log, [&](const std::string& line) { return line.starts_with(prefix); }));
}

} // namespace

TEST(CurlDownloaders, IntegrityOutcomes) {
    constexpr size_t kSize = 1048576 + 3;
    struct Case {
        const char* name;
        std::string folder; // empty: no digest folder; "UPPER": the right digest in upper case
        std::vector<int32_t> codes;
        std::vector<std::wstring> notices; // after the downloader's prefix
        bool mismatch;
    } cases[] = {
        {"no digest folder", "", {DL_CODE_START, DL_CODE_MD5, DL_CODE_SUCCESS}, {L"获取url-md5失败"}, false},
        {"upper-case digest of the right file", "UPPER", {DL_CODE_START, DL_CODE_SUCCESS}, {}, false},
        {"wrong digest: retry once, then fail",
         std::string(32, '0'),
         {DL_CODE_START, DL_CODE_MD5, DL_CODE_RETRY, DL_CODE_START, DL_CODE_MD5, DL_CODE_FAIL},
         {L"文件md5校验失败", L"文件md5校验失败"},
         true},
    };
    for (const CurlKind& kind : kCurlKinds) {
        for (const auto& c : cases) {
            const std::string label = std::string(c.name) + ", type " + std::to_string(kind.type);
            DownloadFixture fixture(kSize);
            std::string folder = c.folder;
            if (folder == "UPPER") {
                folder = fixture.md5();
                std::ranges::transform(folder, folder.begin(), ::toupper);
            }
            ReportRecorder recorder;
            auto downloader = CreateDownloader(
                kind.type, recorder.Callback(),
                fixture.url(folder.empty() ? "/" + fixture.name() : fixture.folderPath(folder)),
                fixture.targetWide());
            recorder.RestartOnRetry(downloader.get());
            downloader->Start();
            ASSERT_TRUE(recorder.WaitForFinal()) << label;
            EXPECT_EQ(recorder.Codes(), c.codes) << label;
            std::vector<std::wstring> notices, expected;
            for (const Event& event : recorder.Events())
                if (event.code == DL_CODE_MD5)
                    notices.push_back(event.text);
            for (const std::wstring& notice : c.notices)
                expected.push_back(kind.textPrefix + notice);
            EXPECT_EQ(notices, expected) << label;
            if (!c.mismatch || kind.keepsMismatchedFile)
                EXPECT_TRUE(fixture.targetBytes() == fixture.bytes()) << label;
            else
                EXPECT_FALSE(std::filesystem::exists(fixture.target())) << label;
            // A restart fetches the file again but reuses what discovery learned: one HEAD at most.
            auto log = fixture.server().log();
            EXPECT_EQ(countLines(log, "GET "), recorder.Count(DL_CODE_START)) << label;
            EXPECT_LE(countLines(log, "HEAD "), 1) << label;
        }
    }
}

TEST(CurlDownloaders, DestroyingDuringAStalledTransferStopsAndReportsNothingMore) {
    for (const CurlKind& kind : kCurlKinds) {
        DownloadFixture fixture(20 * 1048576);
        fixture.server().setFault(fixture.digestPath(), "stall");
        ReportRecorder recorder;
        auto downloader = CreateDownloader(kind.type, recorder.Callback(), fixture.url(fixture.digestPath()),
                                           fixture.targetWide());
        downloader->Start();
        // Every transfer of the download has begun (the multi-part downloader runs two).
        const int transfers = kind.type == 3 ? 2 : 1;
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            return countLines(fixture.server().log(), "GET ") == transfers;
        })) << kind.type;
        TestSupport::Deadline deadline("destroying a stalled downloader");
        downloader.reset();
        EXPECT_EQ(recorder.Codes(), std::vector<int32_t>{DL_CODE_START}) << kind.type;
    }
}
