// The installer's four reporting functions with the tracker behind them.
#include "analytics/tracker/InstallerReports.h"
#include "analytics/tracker/UsageTrackerWrapper.h"
#include "config/InstallerConfig.h"
#include "tests/analytics/TrackerFixture.h"

using namespace quxin::tracking;

TEST_F(TrackerTest, InstallerReportsCarryTheLabelAndTheirFixedValues) {
    CollectorProcess collector;
    {
        InstalledTracker tracker(config(collector.url()));
        ReportTask(L"下载器启动", L"", 0.0, kInstall);
        ReportTask(L"大包下载完毕", L"", 12.5, kInstall);
        ReportTask(L"下载失败原因", L":1.code=3；2.msg=x", 0.0, kInstall);
        ReportClick(kInstall, L"立即安装");
        ReportView(kInstall);
        ReportTask(L"无标签", L"", 0.0, {});
        ReportTask(L"坏标签", L"", 0.0, {{L"AB", L"in"}}); // refused: the report is dropped, nothing escapes
    }
    auto records = collector.records();
    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PropertiesOf(records[i])["qxc_ab"].asString(), "IN") << i;
    EXPECT_FALSE(PropertiesOf(records[5]).isMember("qxc_ab"));

    const Json::Value& started = PropertiesOf(records[0]);
    EXPECT_EQ(records[0]["event"].asString(), "QxEventTask");
    EXPECT_EQ(started["qx_task_name"].asString(), "下载器启动");
    EXPECT_EQ(started["qx_task_result"].asString(), "Success");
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
    EXPECT_EQ(PropertiesOf(records[4])["qx_name"].asString(), "安装中");
}

TEST_F(TrackerTest, ReportsWithoutATrackerGoNowhere) {
    ASSERT_FALSE(HasReportSink());
    ReportTask(L"t", L"", 0.0, kInstall);
    ReportClick(kInstall, L"c");
    ReportView(kInstall);
    ReportCrash();
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
}

TEST_F(TrackerTest, TheInstallerFillsTheTrackerFromItsSettings) {
    CollectorProcess collector;
    InstallerConfig settings(m_Dir.wide() + L"/TovaclipSetup");
    settings.m_AnalyticsUrl = Platform::FromUtf8(collector.url());
    settings.m_DlAppVersion = L"2.0.1";
    StartInstallerTracker(settings);
    ReportTask(L"安装成功", L"", 3.0, kInstall);
    ReleaseInstallerTracker();
    EXPECT_FALSE(HasReportSink());
    auto records = collector.records();
    ASSERT_EQ(records.size(), 1u);
    const Json::Value& p = PropertiesOf(records[0]);
    EXPECT_EQ(p["$app_id"].asString(), "Tovaclip.downloader");
    EXPECT_EQ(p["$app_version"].asString(), "1.7.9");
    EXPECT_EQ(p["qx_app_store"].asString(), "TovaclipSetup");
    EXPECT_EQ(p["qx_dlapp_id"].asString(), "Tovaclip");
    EXPECT_EQ(p["qx_dlapp_version"].asString(), "2.0.1");
}
