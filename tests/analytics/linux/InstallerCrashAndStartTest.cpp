// The crash reports a crashing installer leaves, and the tracker's start in the installer's entry point,
// as Linux shows them (a crash by signal; the installer without a display).
#include "analytics/tracker/InstallerReports.h"
#include "analytics/tracker/UsageTrackerWrapper.h"
#include "config/InstallerConfig.h"
#include "platform/CrashHandler.h"
#include "tests/analytics/TrackerFixture.h"

#include <csignal>

using namespace quxin::tracking;

// A crashing installer sends nothing; it leaves what was queued and its crash reports in the staging
// file, and the next run sends them. A line torn by an earlier crash costs only itself.
TEST_F(TrackerTest, CrashReportsAreLeftForTheNextRun) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must see this test's folders
    const std::string tornLine = R"({"_track_id":1,"distinct_id":"d","lib":{"$lib":"cpp"})";
    std::filesystem::create_directories(dataFolder());
    TestSupport::WriteFile(stagingFile(), tornLine); // no line end: the crash came in the middle of it
    const std::string closedUrl = refusingUrl("/collect?project=pc");
    EXPECT_EXIT(
        {
            InstalledTracker tracker(config(closedUrl));
            Platform::InstallCrashHandler(ReportCrash);
            ReportTask(L"开始下载大包", L"", 0.0, kInstall);
            raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    auto lines = stagedRecords();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], tornLine);
    const std::vector<std::string> staged(lines.begin() + 1, lines.end());
    std::vector<Json::Value> records;
    for (const std::string& line : staged)
        records.push_back(ParseJson(line));
    EXPECT_EQ(PropertiesOf(records[0])["qx_task_name"].asString(), "开始下载大包");
    EXPECT_EQ(PropertiesOf(records[1])["qx_task_name"].asString(), "崩溃退出");
    EXPECT_EQ(PropertiesOf(records[1])["qxc_ab"].asString(), "IN");
    EXPECT_EQ(PropertiesOf(records[1])["qx_task_result"].asString(), "Success");
    EXPECT_EQ(records[2]["event"].asString(), "AppCrashed");
    EXPECT_EQ(PropertiesOf(records[2])["app_crashed_reason"].asString(), "崩溃");
    EXPECT_FALSE(PropertiesOf(records[2]).isMember("qxc_ab"));
    for (const Json::Value& record : records) {
        EXPECT_GT(record["time"].asInt64(), 1'600'000'000'000) << "the crash time, filled in when written";
        EXPECT_GT(record["_track_id"].asInt64(), 0);
        EXPECT_EQ(PropertiesOf(record)["qx_sdk"].asString(), "LinuxCPP");
    }
    // A collector that removes duplicates by track id keeps both crash records.
    EXPECT_NE(records[1]["_track_id"], records[2]["_track_id"]);
    EXPECT_LT(records[1]["time"].asInt64(), records[2]["time"].asInt64());

    CollectorProcess collector("ok", "strict");
    {
        InstalledTracker tracker(config(collector.url()));
        ReportTask(L"下载器启动", L"", 0.0, kInstall);
    }
    auto sent = collector.recordLines();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3), staged);
}

TEST_F(TrackerTest, EntryPointStartsTheTrackerWithTheCollectorOfTheCommandLine) {
    const std::string url = refusingUrl("/collect?project=pc&from=option");
    // Without a display the installer stops at its window, after the tracker started.
    auto run = TestSupport::RunCommand("env -u DISPLAY " + TestSupport::BinPath("TovaclipSetup").string() +
                                       " '-analyticsurl=" + url + "' -isenableappanalytics=false 2>&1");
    EXPECT_EQ(run.status, 1) << run.output;
    // Options other than the collector are applied after the tracker started: it exists all the same.
    EXPECT_EQ(identity("Base", "URL"), url);
    EXPECT_EQ(identity("UninstallInfo", "AppStore"), "TovaclipSetup");
}
