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

namespace fs = std::filesystem;

TEST(DownloadContract, DownloadTypeChoosesTheDownloader) {
    TestSupport::TempDir dir;
    auto make = [&](int type) {
        return CreateDownloader(
            DownloadTypeOf(type), [](int32_t, double, const wchar_t*) {}, L"http://127.0.0.1:1/x",
            dir.wide() + L"/t");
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
    const std::string digest = "900150983cd24fb0d6963f7d28e17f72"; // md5 of "abc"
    struct Case {
        std::string url;
        std::string actual; // the file's digest as taken while it was written
        IntegrityOutcome outcome;
    } cases[] = {
        {"http://h/900150983cd24fb0d6963f7d28e17f72/f.exe", digest, IntegrityOutcome::Match},
        {"http://h/900150983CD24FB0D6963F7D28E17F72/f.exe", digest, IntegrityOutcome::Match},
        {"http://h/000150983cd24fb0d6963f7d28e17f72/f.exe", digest, IntegrityOutcome::Mismatch},
        {"http://h/f.exe", digest, IntegrityOutcome::DigestMissing},
        {"f.exe", digest, IntegrityOutcome::DigestMissing},
        // No digest could be taken: the file passes, as one that cannot be read.
        {"http://h/000150983cd24fb0d6963f7d28e17f72/f.exe", "", IntegrityOutcome::Match},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckIntegrity(c.url, c.actual), c.outcome) << c.url;
}

namespace {

// The two downloaders of our own, and where they differ in what a test sees.
struct CurlKind {
    int type;
    std::wstring textPrefix;  // of their digest notices
    bool keepsMismatchedFile; // a file whose digest is wrong stays at the target
};
const CurlKind kCurlKinds[] = {{1, L"curl", true}, {3, L"mtcurl", false}};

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
                DownloadTypeOf(kind.type), recorder.Callback(),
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
            EXPECT_EQ(CountLines(log, "GET "), recorder.Count(DL_CODE_START)) << label;
            EXPECT_LE(CountLines(log, "HEAD "), 1) << label;
        }
    }
}

TEST(DownloadContract, EveryTypeTakesTheFileItselfFromAServerThatCompresses) {
    for (int type : kTypes) {
        DownloadFixture fixture(kMiB + 1);
        // Without a digest folder only the bytes themselves can show a compressed body taken as the file.
        fixture.server().setFault("/" + fixture.name(), "gzip");
        TypedRun run(type, fixture.url("/" + fixture.name()), fixture.targetWide());
        ASSERT_TRUE(run.recorder.WaitForFinal()) << type;
        EXPECT_EQ(run.recorder.Last().code, DL_CODE_SUCCESS) << type;
        EXPECT_TRUE(fixture.targetBytes() == fixture.bytes()) << type;
    }
}

// Every request watches its downloader's stop, HEAD requests included: destruction ends every wait
// (within a tenth of a second; the deadline only catches a hang) and nothing is reported after it.
TEST(DownloadContract, DestructionEndsEveryWait) {
    struct Case {
        const char* fault;
        const char* awaited; // the request that is left waiting
    } cases[] = {
        {"delay=60000", "HEAD"}, // a server that takes the connection and never answers
        {"stall", "GET"},        // a transfer that receives nothing after its headers
    };
    for (const auto& c : cases) {
        for (int type : kTypes) {
            SCOPED_TRACE(std::string(c.fault) + ", type " + std::to_string(type));
            DownloadFixture fixture(2 * kMiB);
            fixture.server().setFault(fixture.digestPath(), c.fault);
            TypedRun run(type, fixture.url(fixture.digestPath()), fixture.targetWide());
            // The system download makes no HEAD request: its GET waits instead.
            const std::string awaited = type == 2 ? "GET" : c.awaited;
            ASSERT_TRUE(TestSupport::WaitUntil([&] { return CountRequests(fixture.server(), awaited) > 0; }));
            TestSupport::Deadline deadline("destroying a downloader that waits");
            run.downloader.reset();
            EXPECT_EQ(run.recorder.Codes(), std::vector<int32_t>{DL_CODE_START});
        }
    }
}
