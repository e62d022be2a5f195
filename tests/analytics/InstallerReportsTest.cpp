// The installer's four reporting functions with the tracker behind them, the crash reports, and the
// tracker's start in the installer's entry point.
#include "analytics/tracker/InstallerReports.h"
#include "analytics/tracker/UsageTrackerWrapper.h"
#include "config/InstallerConfig.h"
#include "platform/CrashHandler.h"
#include "tests/analytics/TrackerFixture.h"
#include "tests/support/ProgramRun.h"

using namespace quxin::tracking;

// Three trackers in turn on one collector, labelled "IN", empty and lowercase "in": five records
// from the first, one from the second and none from the third make the six asserted below.
TEST_F(TrackerTest, InstallerReportsCarryTheLabelAndTheirFixedValues) {
    CollectorProcess collector;
    {
        InstalledTracker tracker(config(collector.url()), L"IN");
        ReportTask(L"下载器启动", L"", 0.0);
        ReportTask(L"大包下载完毕", L"", 12.5);
        ReportTask(L"下载失败原因", L":1.code=3；2.msg=x", 0.0);
        ReportClick(L"立即安装");
        ReportView();
    }
    {
        InstalledTracker tracker(config(collector.url()), L"");
        ReportTask(L"无标签", L"", 0.0);
    }
    {
        InstalledTracker tracker(config(collector.url()), L"in");
        ReportTask(L"坏标签", L"", 0.0); // refused: the report is dropped, nothing escapes
    }
    auto records = collector.records();
    // The records are read only after every tracker's scope has closed.
    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PropertiesOf(records[i])["qxc_ab"].asString(), "IN") << i;
    // The empty label leaves the member out instead of sending an empty string.
    EXPECT_FALSE(PropertiesOf(records[5]).isMember("qxc_ab"));

    const Json::Value& started = PropertiesOf(records[0]);
    EXPECT_EQ(records[0]["event"].asString(), "QxEventTask");
    EXPECT_EQ(started["qx_task_name"].asString(), "下载器启动");
    EXPECT_EQ(started["qx_task_result"].asString(), "Success");
    // The elapsed time must be a JSON number, not text, and exactly 0.0.
    EXPECT_TRUE(started["qx_task_elapsed"].isNumeric() && started["qx_task_elapsed"].asDouble() == 0.0);
    EXPECT_FALSE(started.isMember("qx_reason")) << "an empty reason is left out";
    EXPECT_FALSE(started.isMember("qx_aname"));
    EXPECT_TRUE(started["$is_first_time"].asBool());
    EXPECT_EQ(PropertiesOf(records[1])["qx_task_elapsed"].asDouble(), 12.5);
    EXPECT_EQ(PropertiesOf(records[2])["qx_reason"].asString(), ":1.code=3；2.msg=x");

    EXPECT_EQ(records[3]["event"].asString(), "QxEventClick");
    EXPECT_EQ(PropertiesOf(records[3])["qx_name"].asString(), "立即安装");
    EXPECT_EQ(PropertiesOf(records[3])["qx_click_type"].asString(), "Button");
    EXPECT_EQ(records[4]["event"].asString(), "QxEventView");
    // ReportView takes no name, so the name checked here is the fixed one it sends.
    EXPECT_EQ(PropertiesOf(records[4])["qx_name"].asString(), "安装中");
}

// With no tracker installed, all four report functions, ReportCrash included, return without
// writing anything, so the data folder is never created.
TEST_F(TrackerTest, ReportsWithoutATrackerGoNowhere) {
    ASSERT_FALSE(HasReportSink());
    ReportTask(L"t", L"", 0.0);
    ReportClick(L"c");
    ReportView();
    ReportCrash();
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
}

TEST_F(TrackerTest, TheInstallerFillsTheTrackerFromItsSettings) {
    CollectorProcess collector;
    InstallerConfig settings(m_Dir.wide() + L"/TovaclipSetup");
    settings.m_AnalyticsUrl = Platform::FromUtf8(collector.url());
    settings.m_DlAppVersion = L"2.0.1";
    // The tracker is built from these settings alone; the next assertions tell the values taken
    // from the settings apart from fixed ones.
    StartInstallerTracker(settings);
    ReportTask(L"安装成功", L"", 3.0);
    // Releasing must also clear the report sink, checked next.
    ReleaseInstallerTracker();
    EXPECT_FALSE(HasReportSink());
    auto records = collector.records();
    ASSERT_EQ(records.size(), 1u);
    const Json::Value& p = PropertiesOf(records[0]);
    EXPECT_EQ(p["$app_id"].asString(), "Tovaclip.downloader");
    EXPECT_EQ(p["$app_version"].asString(), "1.7.9");
    // The store name matches the last component of the path given to InstallerConfig.
    EXPECT_EQ(p["qx_app_store"].asString(), "TovaclipSetup");
    EXPECT_EQ(p["qx_dlapp_id"].asString(), "Tovaclip");
    EXPECT_EQ(p["qx_dlapp_version"].asString(), "2.0.1");
}

// A crashing installer sends nothing; it leaves what was queued and its crash reports in the staging
// file, and the next run sends them. A line torn by an earlier crash costs only itself.
TEST_F(TrackerTest, CrashReportsAreLeftForTheNextRun) {
    // The child runs this statement directly, without re-running the test binary, so it writes
    // into this fixture's data folder.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must see this test's folders
    const std::string tornLine = R"({"_track_id":1,"distinct_id":"d","lib":{"$lib":"cpp"})";
    std::filesystem::create_directories(dataFolder());
    TestSupport::WriteFile(stagingFile(), tornLine); // no line end: the crash came in the middle of it
    // Every post to this address fails, so the task stays queued until the crash.
    const std::string closedUrl = refusingUrl("/collect?project=pc");
    EXPECT_EXIT(
        {
            InstalledTracker tracker(config(closedUrl));
            Platform::InstallCrashHandler(ReportCrash);
            ReportTask(L"开始下载大包", L"", 0.0);
            TestSupport::CrashByFault();
        },
        TestSupport::EndedByFault, "");
    auto lines = stagedRecords();
    // Four lines: the torn line, the task, the crash task report and the AppCrashed record.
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
        // Each staged record needs a time and a positive track id, written at crash time.
        EXPECT_GT(record["time"].asInt64(), 1'600'000'000'000) << "the crash time, filled in when written";
        EXPECT_GT(record["_track_id"].asInt64(), 0);
        EXPECT_EQ(PropertiesOf(record)["qx_sdk"].asString(), kThisSystem.sdk);
    }
    // A collector that removes duplicates by track id keeps both crash records.
    EXPECT_NE(records[1]["_track_id"], records[2]["_track_id"]);
    // The crash task report is written before the AppCrashed record.
    EXPECT_LT(records[1]["time"].asInt64(), records[2]["time"].asInt64());

    // The strict collector refuses the torn line, so only complete records can arrive.
    CollectorProcess collector("ok", "strict");
    {
        InstalledTracker tracker(config(collector.url()));
        ReportTask(L"下载器启动", L"", 0.0);
    }
    auto sent = collector.recordLines();
    // Three staged records plus the new task; the torn line is gone.
    ASSERT_EQ(sent.size(), 4u);
    // The staged records arrive first, unchanged and in their order.
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3), staged);
}
