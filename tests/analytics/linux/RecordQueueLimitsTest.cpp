// What only a Linux test can arrange: a file-size limit standing for a full disk.
#include "analytics/sdk/RecordQueue.h"
#include "tests/analytics/AnalyticsTestSupport.h"
#include "tests/analytics/QueuedRecords.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using qx_analytics::RecordQueue;

// A kill or a full disk while the staging file is written leaves the old file whole.
TEST(RecordQueue, StagingFileIsReplacedWholeOrNotAtAll) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must see this test's folder
    TestSupport::TempDir dir;
    const auto staging = dir.path() / "staging.txt";
    const std::string old = fullRecord(1) + "\r\n" + fullRecord(2) + "\r\n";
    TestSupport::WriteFile(staging, old);
    EXPECT_EXIT(
        {
            // The disk is full after a few hundred bytes.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 512;
            setrlimit(RLIMIT_FSIZE, &limit);
            RecordQueue queue(staging.string(), AnswerWith(500));
            addAll(queue, records(0, 100));
            std::exit(queue.close() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(TestSupport::ReadFile(staging), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";
}
