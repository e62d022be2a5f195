#include "tests/analytics/CollectorProcess.h"
#include "tests/analytics/TrackerFixture.h"
#include "tests/support/SilentMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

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

namespace {

const std::string kAnalyticsOn = "-isenableappanalytics=true -analyticsurl=";

std::filesystem::path StagingFile(const TestSupport::SilentMachine& machine) {
    return machine.homeDir() / ".local/share/QXLocal/Tovaclip.downloader/Tovaclip.downloader_QXSStaging.txt";
}

std::vector<std::string> NonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string& line : TestSupport::SplitLines(text)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int Successes(const CollectorProcess& collector) {
    int successes = 0;
    for (const Json::Value& record : collector.records())
        successes += PropertiesOf(record)["qx_task_name"].asString() == "安装成功";
    return successes;
}

// The collector got every staged record exactly once, no record twice, and the success of both runs.
void ExpectEachStagedRecordDeliveredOnce(const CollectorProcess& collector,
                                         const std::vector<std::string>& staged) {
    const auto delivered = collector.recordLines();
    for (const std::string& line : staged)
        EXPECT_EQ(Count(delivered, line), 1) << line;
    EXPECT_EQ(std::set<std::string>(delivered.begin(), delivered.end()).size(), delivered.size());
    EXPECT_EQ(Successes(collector), 2);
}

} // namespace

// A staged line cut by a crash is dropped when it is read; it no longer makes the collector refuse
// every batch it rides in, and every good record arrives once.
TEST(SilentInstallReports, ACutStagedLineCostsOnlyItself) {
    TestSupport::SilentMachine machine;
    std::string downUrl;
    {
        CollectorProcess down;
        downUrl = down.url();
    }
    ASSERT_EQ(machine.install("", kAnalyticsOn + downUrl).status, 0);
    const auto staged = NonEmptyLines(TestSupport::ReadFile(StagingFile(machine)));
    ASSERT_GE(staged.size(), 2u);
    // The first record cut where its "lib" object ends: it still starts with '{' and ends with '}'.
    const std::string cut = staged[0].substr(0, staged[0].find(",\"properties\":"));
    ASSERT_EQ(cut.back(), '}');
    std::string text = staged[0] + "\r\n" + cut + "\r\n";
    for (size_t i = 1; i < staged.size(); ++i)
        text += staged[i] + "\r\n";
    TestSupport::WriteFile(StagingFile(machine), text);

    CollectorProcess collector("ok", "strict");
    ASSERT_EQ(machine.install("", kAnalyticsOn + collector.url()).status, 0);
    ExpectEachStagedRecordDeliveredOnce(collector, staged);
    EXPECT_EQ(NonEmptyLines(TestSupport::ReadFile(StagingFile(machine))), std::vector<std::string>{});
}

// A collector that never answers: the installer still ends, after one bounded attempt at exit, and the
// next run delivers its records once. (How much later it ends than without analytics is measured by
// bench/analytics-exit.sh.)
TEST(SilentInstallReports, ASilentCollectorDoesNotHoldTheExitUp) {
    TestSupport::SilentMachine machine;
    CollectorProcess silent("stall");
    {
        TestSupport::Deadline deadline("a silent installation whose collector never answers");
        auto run = machine.install("", kAnalyticsOn + silent.url());
        EXPECT_EQ(run.status, 0) << run.output;
    }
    EXPECT_LE(silent.requests().size(), 1u) << "one bounded attempt at exit";
    const auto staged = NonEmptyLines(TestSupport::ReadFile(StagingFile(machine)));
    EXPECT_FALSE(staged.empty());
    silent.stop();

    CollectorProcess collector;
    ASSERT_EQ(machine.install("", kAnalyticsOn + collector.url()).status, 0);
    ExpectEachStagedRecordDeliveredOnce(collector, staged);
}

// Every record gives the size of the screen of the display the installer finds, 0 without one.
TEST(SilentInstallReports, ScreenSizeComesFromTheDisplay) {
    struct Case {
        const char* runner;
        int width;
        int height;
    } cases[] = {
        {"env -u DISPLAY", 0, 0},
        {"xvfb-run -a -s '-screen 0 1024x768x24 -nolisten tcp'", 1024, 768},
    };
    for (const Case& c : cases) {
        TestSupport::SilentMachine machine;
        CollectorProcess collector;
        auto run =
            TestSupport::RunCommand(std::string(c.runner) + " " +
                                    machine.commandLine("", kAnalyticsOn + collector.url(), true) + " 2>&1");
        ASSERT_EQ(run.status, 0) << c.runner << "\n" << run.output;
        const auto records = collector.records();
        ASSERT_FALSE(records.empty()) << c.runner;
        for (const Json::Value& record : records) {
            EXPECT_EQ(PropertiesOf(record)["$screen_width"].asInt(), c.width) << c.runner;
            EXPECT_EQ(PropertiesOf(record)["$screen_height"].asInt(), c.height) << c.runner;
        }
    }
}
