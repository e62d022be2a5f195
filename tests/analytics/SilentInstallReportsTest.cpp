/*
 * Drives a silent install against a collector and checks what it receives. The first test expects
 * every record to carry the A/B group IN, Linux as $os and LinuxCPP as qx_sdk, and expects the
 * task names and the view or click labels to follow a fixed path. The second installs once against
 * a refusing port and once against a live collector. It expects the success tasks of both runs to
 * arrive at the second collector.
 */
#include "tests/analytics/CollectorProcess.h"
#include "tests/analytics/TrackerFixture.h"
#include "tests/support/SilentMachine.h"

#include <gtest/gtest.h>

// A silent installation reports the user's path exactly as the window would.
TEST(SilentInstallReports, TheInstallationsPathReachesTheCollector) {
    CollectorProcess collector;
    TestSupport::SilentMachine machine;
    auto run = machine.install("", "-isenableappanalytics=true -analyticsurl=" + collector.url());
    ASSERT_EQ(run.status, 0) << run.output;

    std::vector<std::string> seen;
    for (const Json::Value& record : collector.records()) {
        const Json::Value& properties = PropertiesOf(record);
        EXPECT_EQ(properties["qxc_ab"].asString(), "IN") << record.toStyledString();
        EXPECT_EQ(properties["$os"].asString(), "Linux");
        EXPECT_EQ(properties["qx_sdk"].asString(), "LinuxCPP");
        std::string event = record["event"].asString();
        seen.push_back(event == "QxEventTask" ? properties["qx_task_name"].asString()
                                              : event + ":" + properties["qx_name"].asString());
    }
    std::vector<std::string> expected = {"立即安装",     "QxEventView:安装中", "下载器启动",
                                         "开始下载大包", "大包下载完毕",       "安装成功"};
    std::vector<std::string> path;
    // The click may land anywhere among the other records, so it is counted on its own. The rest
    // are compared with expected minus its first entry, which is the click's own name.
    for (const std::string& name : seen)
        if (name != "QxEventClick:立即安装")
            path.push_back(name);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "QxEventClick:立即安装"), 1);
    EXPECT_EQ(path, std::vector<std::string>(expected.begin() + 1, expected.end()));
}

// Records of a run that could not reach the collector are staged and sent by the next run.
TEST(SilentInstallReports, ARunWithTheCollectorDownIsDeliveredByTheNextRun) {
    TestSupport::SilentMachine machine;
    const TestSupport::RefusingPort down;
    ASSERT_EQ(
        machine.install("", "-isenableappanalytics=true -analyticsurl=" + down.url("/collect?project=pc"))
            .status,
        0);

    CollectorProcess restarted;
    ASSERT_EQ(machine.install("", "-isenableappanalytics=true -analyticsurl=" + restarted.url()).status, 0);
    int successes = 0;
    for (const Json::Value& record : restarted.records())
        successes += PropertiesOf(record)["qx_task_name"].asString() == "安装成功";
    EXPECT_EQ(successes, 2);
}
