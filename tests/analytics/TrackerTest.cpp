// The tracker: identity, presets, events and their checks, deliveries and the last delivery at exit.
#include "analytics/sdk/RecordQueue.h"
#include "analytics/tracker/QxException.h"
#include "analytics/tracker/UsageTrackerImpl.h"
#include "analytics/tracker/UsageTrackerWrapper.h"
#include "tests/analytics/TrackerFixture.h"

#include <regex>

using namespace quxin::tracking;
using qx_analytics::Sdk;

namespace {

// Builds a named task with an elapsed time of 0 and a Success result; the tests below use it
// wherever some accepted record is needed.
QxEventTask task(const std::string& name) {
    QxEventTask event;
    event.name = name;
    event.elapsed = std::make_shared<float>(0.0f);
    event.result = std::make_shared<QxResult>(QxResult::Success);
    return event;
}

// The context is empty, so no per-type property such as qxc_ab is added.
void trackTask(UsageTracker& tracker, const std::string& name) {
    QxContextProperties context;
    tracker.trackTask(task(name), context);
}

// Uses the event name for track records and the type for all others, so one list shows the order
// of events and profile operations together.
std::vector<std::string> eventNames(const std::vector<Json::Value>& records) {
    std::vector<std::string> names;
    for (const Json::Value& record : records)
        names.push_back(record["type"].asString() == "track" ? record["event"].asString()
                                                             : record["type"].asString());
    return names;
}

} // namespace

// Expects the first start to write an uppercase GUID-shaped distinct id and an equal primary id, a
// logged-out state with no user and vip level 0, the collector URL and the installer's values,
// plus a log file. A second tracker must read that same id back.
TEST_F(TrackerTest, FirstRunWritesTheIdentityFileAndLaterRunsKeepIt) {
    const std::string url = refusingUrl("/collect?project=pc");
    { auto tracker = config(url).createTracker(); }
    const std::string id = identity("Base", "DistinctId");
    EXPECT_TRUE(
        std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << id;
    EXPECT_EQ(identity("Base", "PrimaryDistinctId"), id);
    EXPECT_EQ(identity("Base", "UserId"), "");
    EXPECT_EQ(identity("Base", "UserVipLevel"), "0");
    EXPECT_EQ(identity("Base", "URL"), url);
    EXPECT_EQ(identity("Base", "isLogined"), "NG");
    EXPECT_EQ(identity("UninstallInfo", "AppStore"), "TovaclipSetup");
    EXPECT_EQ(identity("UninstallInfo", "AppName"), kAppName);
    EXPECT_EQ(identity("UninstallInfo", "AppVersion"), "1.7.9");
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "Tovaclip.downloader_QXSLog.txt"));

    auto tracker = config(url).createTracker();
    EXPECT_EQ(tracker->getDistinctId(), id);
}

// A Set.ini in the settings folder with an Install/QXAnalyticsIni entry sends the identity file to
// that path, and the data folder is never created. The test expects the backslash in the value to
// act as a folder separator.
TEST_F(TrackerTest, SettingsOfAnInstalledProductNameTheIdentityFile) {
    TestSupport::WriteFile(
        m_Dir.path() / "Set.ini",
        "[Install]\nQXAnalyticsIni=" + (m_Dir.path() / "product\\QXAnalytics.ini").string() + "\n");
    { auto tracker = config(refusingUrl()).createTracker(); }
    const auto file = m_Dir.path() / "product" / "QXAnalytics.ini";
    EXPECT_EQ(Platform::GetProfileString(L"Base", L"isLogined", L"", file.wstring(), 128), L"NG");
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
}

// Each case writes a Base section, runs one tracker that sends one task, and checks that record
// and the rewritten file. A changed URL starts over from PrimaryDistinctId and drops the login,
// and isLogined counts only when it is exactly OK. OK without a UserId is logged out, and only a
// full login sends under the user id with $is_login_id.
TEST_F(TrackerTest, StoredIdentityIsReconciledAtStart) {
    CollectorProcess collector;
    struct Case {
        const char* name;
        std::string base; // the "Base" section; {url} stands for the collector's address
        std::string distinctId;
        bool loginRecord;
        std::string savedUserId, savedLogin;
    } cases[] = {
        {"a changed collector starts over from the machine's id",
         "DistinctId=user-1\nPrimaryDistinctId=P-1\nUserId=user-1\nisLogined=OK\nURL=http://old/\n", "P-1",
         false, "", "NG"},
        {"\"ok\" in lower case is not logged in",
         "DistinctId=D-2\nPrimaryDistinctId=D-2\nUserId=user-2\nisLogined=ok\nURL={url}\n", "D-2", false,
         "user-2", "NG"},
        {"logged in without a user id is logged out",
         "DistinctId=D-3\nPrimaryDistinctId=D-3\nUserId=\nisLogined=OK\nURL={url}\n", "D-3", false, "", "NG"},
        {"logged in", "DistinctId=user-4\nPrimaryDistinctId=D-4\nUserId=user-4\nisLogined=OK\nURL={url}\n",
         "user-4", true, "user-4", "OK"},
    };
    for (const auto& c : cases) {
        // The fixture clears the data folder only around the whole test, so each case recreates it
        // and overwrites the file the previous case left.
        std::filesystem::create_directories(dataFolder());
        TestSupport::WriteFile(identityFile(),
                               "[Base]\n" +
                                   std::regex_replace(c.base, std::regex("\\{url\\}"), collector.url()));
        // The collector keeps the records of every earlier case, so the count is taken first and
        // back() is this case's record.
        const size_t before = collector.recordLines().size();
        {
            auto tracker = config(collector.url()).createTracker();
            trackTask(*tracker, "t");
        }
        // Ending the tracker at the brace above delivers the task, so exactly one more line must
        // have arrived.
        ASSERT_EQ(collector.recordLines().size(), before + 1) << c.name;
        const Json::Value record = collector.records().back();
        EXPECT_EQ(record["distinct_id"].asString(), c.distinctId) << c.name;
        EXPECT_EQ(PropertiesOf(record).isMember("$is_login_id"), c.loginRecord) << c.name;
        EXPECT_EQ(identity("Base", "UserId"), c.savedUserId) << c.name;
        EXPECT_EQ(identity("Base", "isLogined"), c.savedLogin) << c.name;
        EXPECT_EQ(identity("Base", "URL"), collector.url()) << c.name;
    }
}

// Expects the first record's presets to describe the config and this system, with the locale taken
// from LANG as the fixture sets it. setLocale("zh_CN") splits into language zh and country CN,
// while an unrecognised value brings back de_DE.
TEST_F(TrackerTest, PresetsDescribeThisSystem) {
    CollectorProcess collector;
    {
        auto tracker = config(collector.url()).createTracker();
        trackTask(*tracker, "before");
        tracker->setLocale("zh_CN");
        trackTask(*tracker, "after");
        tracker->setLocale("nonsense");
        trackTask(*tracker, "system again");
    }
    auto records = collector.records();
    ASSERT_EQ(records.size(), 3u);
    const Json::Value& p = PropertiesOf(records[0]);
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"$app_id", kAppName},
                                                          {"qx_app_id", kAppName},
                                                          {"$app_version", "1.7.9"},
                                                          {"qx_app_store", "TovaclipSetup"},
                                                          {"qx_edition", "china"},
                                                          {"qx_dlapp_id", "Tovaclip"},
                                                          {"qx_app_platform", kThisSystem.platform},
                                                          {"qx_track_type", "Client"},
                                                          {"qx_sdk_version", "3.3.8"},
                                                          {"qx_sdk", kThisSystem.sdk},
                                                          {"$os", kThisSystem.platform},
                                                          {"qx_l10n_locale", "de_DE"},
                                                          {"qx_l10n_language", "de"},
                                                          {"qx_l10n_country", "DE"},
                                                          {"$lib", "cpp"},
                                                          {"$lib_version", "0.9"}})
        EXPECT_EQ(p[key].asString(), value) << key;
    EXPECT_TRUE(std::regex_match(p["$os_version"].asString(), std::regex(kThisSystem.osVersion)))
        << p["$os_version"].asString();
    // The width must be the integer 0; for the height only the type is checked.
    EXPECT_TRUE(p["$screen_width"].isInt() && p["$screen_width"].asInt() == 0);
    EXPECT_TRUE(p["$screen_height"].isInt());
    EXPECT_FALSE(p.isMember("qx_dlapp_version")) << "only when given";
    EXPECT_FALSE(p.isMember("qx_user_id")) << "no user is logged in";
    EXPECT_EQ(PropertiesOf(records[1])["qx_l10n_locale"].asString(), "zh_CN");
    EXPECT_EQ(PropertiesOf(records[1])["qx_l10n_language"].asString(), "zh");
    EXPECT_EQ(PropertiesOf(records[1])["qx_l10n_country"].asString(), "CN");
    EXPECT_EQ(PropertiesOf(records[2])["qx_l10n_locale"].asString(), "de_DE");
}

// Expects one trackActivity call to send eleven records at once: the activity event followed by
// profile updates. A second call sends eleven more, again with $first_visit_time in one set_once
// record, so two such records reach the collector.
TEST_F(TrackerTest, ActivityIsSentAtOnceWithItsProfileUpdates) {
    CollectorProcess collector;
    auto tracker = config(collector.url()).createTracker();
    QxContextProperties context;
    tracker->trackActivity(context);
    ASSERT_TRUE(collector.waitForRecords(11));
    auto records = collector.records();
    EXPECT_EQ(eventNames(records),
              (std::vector<std::string>{"QxEventActivity", "profile_set_once", "profile_set_once",
                                        "profile_set", "profile_set", "profile_set", "profile_set",
                                        "profile_set", "profile_set", "profile_set", "profile_set_once"}));
    const Json::Value& p = PropertiesOf(records[0]);
    EXPECT_EQ(p["$ios_install_source"].asString(), "android_id=123##imei=1234##mac=123");
    EXPECT_TRUE(std::regex_match(p["$user_agent"].asString(), std::regex(kThisSystem.userAgent)))
        << p["$user_agent"].asString();
    EXPECT_TRUE(PropertiesOf(records[1]).isMember("$first_visit_time"));
    // Profile records leave out the $lib presets, yet record 7 still carries qx_app_platform as a
    // profile value.
    EXPECT_FALSE(PropertiesOf(records[1]).isMember("$lib")) << "profile records carry no presets";
    EXPECT_EQ(PropertiesOf(records[7])["qx_app_platform"].asString(), kThisSystem.platform);

    tracker->trackActivity(context);
    ASSERT_TRUE(collector.waitForRecords(22));
    int firstVisits = 0;
    for (const Json::Value& record : collector.records())
        firstVisits += record["type"].asString() == "profile_set_once" &&
                       PropertiesOf(record).isMember("$first_visit_time");
    EXPECT_EQ(firstVisits, 2) << "the collector keeps the first";
}

// trackClick only queues, and trackUninstall delivers both records. Until a post has succeeded,
// delivery runs on a detached thread and prints a notice. Once Sdk::LastSendSucceeded turns true,
// the same pair prints nothing and reaches the collector before trackUninstall returns.
TEST_F(TrackerTest, DeliveryIsDetachedUntilAPostSucceedsThenRunsOnTheCallingThread) {
    CollectorProcess collector;
    auto tracker = config(collector.url()).createTracker();
    QxContextProperties context;
    QxEventClick click;
    click.name = "立即安装";
    std::string errors = TestSupport::CaptureStandardError([&] {
        tracker->trackClick(click, context);
        tracker->trackUninstall("", context);
    });
    EXPECT_NE(errors.find("[Analytics] Sending messages asynchronously\n"), std::string::npos) << errors;
    ASSERT_TRUE(collector.waitForRecords(2));
    // The collector wrote the records before it answered; the tracker knows of the success a moment later.
    ASSERT_TRUE(TestSupport::WaitUntil([] { return Sdk::LastSendSucceeded(); }));

    errors = TestSupport::CaptureStandardError([&] {
        tracker->trackClick(click, context);
        tracker->trackUninstall("", context);
    });
    EXPECT_EQ(errors, "");
    // This is checked with no wait, which is what shows the post ran on the calling thread.
    EXPECT_EQ(collector.recordLines().size(), 4u) << "posted before trackUninstall returned";
    EXPECT_EQ(
        eventNames(collector.records()),
        (std::vector<std::string>{"QxEventClick", "QxEventUninstall", "QxEventClick", "QxEventUninstall"}));
}

// Expects the click, view and task to wait in the queue with no request sent, then all three to
// leave in one request when the tracker is destroyed. Only the view carries qxc_ab, because the
// context sets it for the View type alone.
TEST_F(TrackerTest, DeferredRecordsLeaveWithTheLastDelivery) {
    CollectorProcess collector;
    auto tracker = config(collector.url()).createTracker();
    QxContextProperties context;
    // The braced list names the event types the value applies to; the value is sent as qxc_ab.
    context.setProperty({static_cast<int>(QxEventType::View)}, "IN");
    tracker->trackClick({.name = "自定义安装"}, context);
    tracker->trackView({.name = "安装中"}, context);
    trackTask(*tracker, "开始下载大包");
    EXPECT_TRUE(collector.requests().empty());
    tracker.reset();
    auto records = collector.records();
    EXPECT_EQ(eventNames(records), (std::vector<std::string>{"QxEventClick", "QxEventView", "QxEventTask"}));
    EXPECT_EQ(collector.requests().size(), 1u);
    EXPECT_FALSE(PropertiesOf(records[0]).isMember("qxc_ab")) << "declared for views only";
    EXPECT_EQ(PropertiesOf(records[1])["qxc_ab"].asString(), "IN");
    EXPECT_EQ(PropertiesOf(records[1])["qx_name"].asString(), "安装中");
}

// A detached delivery still posting when the tracker ends: the end waits for it, so its batch is put
// back into a queue that still exists and reaches the staging file.
TEST_F(TrackerTest, TheEndWaitsForADeliveryInFlight) {
    // With "stall" the collector holds the first request open. The later fail answer turns the
    // end's delivery down, so the staging file must hold both records in their order.
    CollectorProcess collector("stall");
    // The tracker lives only inside the captured lambda, so its end, which waits for the held
    // post, finishes before the staging file is read.
    TestSupport::CaptureStandardError([&] {
        auto tracker = config(collector.url()).createTracker();
        QxContextProperties context;
        tracker->trackClick({.name = "立即安装"}, context);
        tracker->trackUninstall("", context); // posted on a detached thread, which the collector holds
        // Waiting for the held request puts the detached post in flight before the tracker ends.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return collector.requests().size() == 1; }));
        collector.setAnswer("fail"); // the last delivery fails at once
    });
    auto staged = stagedRecords();
    ASSERT_EQ(staged.size(), 2u);
    EXPECT_EQ(ParseJson(staged[0])["event"].asString(), "QxEventClick");
    EXPECT_EQ(ParseJson(staged[1])["event"].asString(), "QxEventUninstall");
}

// A collector that is started and stopped at once leaves an address nothing listens on. The failed
// immediate delivery stages all three records; the next run sends them ahead of its own task and
// empties the staging file.
TEST_F(TrackerTest, RecordsOfARunWithoutCollectorAreSentByTheNextRun) {
    std::string closedUrl;
    {
        CollectorProcess gone;
        closedUrl = gone.url();
    }
    TestSupport::CaptureStandardError([&] {
        auto tracker = config(closedUrl).createTracker();
        trackTask(*tracker, "first");
        trackTask(*tracker, "second");
        QxContextProperties context;
        tracker->trackUninstall("", context); // an immediate delivery that fails
    });
    EXPECT_EQ(stagedRecords().size(), 3u);

    CollectorProcess collector;
    {
        auto tracker = config(collector.url()).createTracker();
        trackTask(*tracker, "third");
    }
    auto records = collector.records();
    ASSERT_EQ(records.size(), 4u);
    std::vector<std::string> tasks;
    for (const Json::Value& record : records)
        tasks.push_back(PropertiesOf(record).get("qx_task_name", record["event"]).asString());
    EXPECT_EQ(tasks, (std::vector<std::string>{"first", "second", "QxEventUninstall", "third"}));
    EXPECT_TRUE(stagedRecords().empty());
}

// Through the wrapper, each invalid call must not throw, must print "Failed to " followed by the
// operation on standard output, and must queue nothing. The cases use out-of-range enum values,
// empty names and missing required fields.
TEST_F(TrackerTest, ValidationFailuresStayInTheWrapperAndRecordNothing) {
    auto tracker = config(refusingUrl()).createTracker();
    QxContextProperties context;
    struct Case {
        const char* operation;
        std::function<void()> call;
    } cases[] = {
        {"trackClick", [&] { tracker->trackClick({}, context); }},
        {"trackClick",
         [&] { tracker->trackClick({.name = "n", .clickType = static_cast<QxClickType>(5)}, context); }},
        {"trackView", [&] { tracker->trackView({}, context); }},
        {"trackTask", [&] { tracker->trackTask({}, context); }},
        {"trackTask",
         [&] {
             tracker->trackTask({.name = "n", .result = std::make_shared<QxResult>(static_cast<QxResult>(9))},
                                context);
         }},
        {"trackFile",
         [&] {
             tracker->trackFile({.aname = "a", .io = std::make_shared<QxIoType>(static_cast<QxIoType>(2))},
                                context);
         }},
        {"trackOrder",
         [&] { tracker->trackOrder({.suitId = "s", .originalAmount = 1, .paidAmount = 1}, context); }},
        {"trackPayment", [&] { tracker->trackPayment({.orderId = "o"}, context); }},
        {"trackUpdate", [&] { tracker->trackUpdate({.op = QxUpdateOp::DownloadEnd}, context); }},
        {"trackAppOpenNotification", [&] { tracker->trackAppOpenNotification(nullptr, context); }},
    };
    // The tracker made an SDK instance even with the refusing URL, so Queue() is not null here.
    const size_t before = Sdk::Queue()->size();
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(c.call()) << c.operation;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Failed to ") + c.operation + "\n");
    }
    EXPECT_EQ(Sdk::Queue()->size(), before);
}

// Calls UsageTrackerImpl directly, without the wrapper, so each check throws QxException. Both
// message() and what() must equal the expected text, and nothing may be queued.
TEST_F(TrackerTest, ValidationMessages) {
    UsageTrackerImpl impl(config(refusingUrl()));
    impl.init();
    QxContextProperties context;
    // Messages show amounts with six decimals, so -1.5 reads -1.500000 and -2 reads -2.000000.
    auto amount = [](float value) { return value; };
    struct Case {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { impl.trackClick({}, context); }, "qxEventClick.name is empty"},
        {[&] { impl.trackClick({.name = "n", .clickType = static_cast<QxClickType>(5)}, context); },
         "Unknown ClickType [5]!"},
        {[&] { impl.trackView({}, context); }, "qxEventView.name is empty"},
        {[&] { impl.trackCashier({}, context); }, "qxEventCashier.qx_cashier_name is empty"},
        {[&] { impl.trackTask({}, context); }, "qxEventTask.name is empty"},
        {[&] { impl.trackFile({}, context); }, "qxEventFile.aname is empty"},
        {[&] {
             impl.trackFile({.aname = "a", .io = std::make_shared<QxIoType>(static_cast<QxIoType>(2))},
                            context);
         },
         "the io type is invalid"},
        {[&] { impl.trackOrder({}, context); }, "qxEventOrder.qxSuitId is empty"},
        {[&] { impl.trackOrder({.suitId = "s"}, context); }, "qxEventOrder.qxCurrency is nullptr"},
        {[&] {
             impl.trackOrder({.suitId = "s", .currency = std::make_shared<QxCurrency>(QxCurrency::CNY)},
                             context);
         },
         "qxEventOrder.originalAmount is less than zero"},
        {[&] { impl.trackPayment({}, context); }, "qxEventPayment.qxOrderId is empty"},
        {[&] { impl.trackPayment({.orderId = "o", .paidAmount = amount(-1.5f)}, context); },
         "paidAmount = -1.500000 is invalid"},
        {[&] { impl.trackPayment({.orderId = "o", .originalAmount = -2}, context); },
         "originalAmount = -2.000000 is invalid"},
        {[&] {
             // A Cancelled result is refused for payments even when an order id is given.
             impl.trackPayment({.orderId = "o", .result = std::make_shared<QxResult>(QxResult::Cancelled)},
                               context);
         },
         "qxEventPayment.result is invalid"},
        {[&] { impl.trackUpdate({.op = static_cast<QxUpdateOp>(5)}, context); }, "Unknown QxUpdateOp [5]!"},
        {[&] { impl.trackUpdate({.op = QxUpdateOp::UpgrateEnd}, context); }, "Unknown updateResultInfo info"},
        {[&] {
             // Even with a result given, DownloadEnd is refused without an elapsed time.
             impl.trackUpdate({.op = QxUpdateOp::DownloadEnd,
                               .result = std::make_shared<QxUpdateResult>(QxUpdateResult::Success)},
                              context);
         },
         "invalid elapsed info"},
        {[&] { impl.trackAppOpenNotification(nullptr, context); }, "&appOpenNotification is nullptr"},
        {[&] {
             // A title and a plan type are set but no plan id, which is the check that fires.
             QxAppOpenNotification n{.msgTitle = "t", .planType = "p"};
             impl.trackAppOpenNotification(&n, context);
         },
         "planID is emptry"},
        {[&] {
             QxUserInfo user{.loginId = "u", .userType = static_cast<QxUserType>(12)};
             impl.trackLogin(user, true, "", context);
         },
         "Unknown user type [12]!"},
    };
    const size_t before = Sdk::Queue()->size();
    for (const auto& c : cases) {
        // A call that returns normally counts as a failure; any exception other than QxException
        // is not caught and fails the test.
        try {
            c.call();
            ADD_FAILURE() << "nothing thrown, expected " << c.message;
        } catch (const QxException& error) {
            EXPECT_EQ(error.message(), c.message);
            EXPECT_STREQ(error.what(), c.message.c_str());
        }
    }
    EXPECT_EQ(Sdk::Queue()->size(), before);
}

// Expects init to throw for an empty appName and to name init as the function. createTracker still
// returns a tracker, but it makes no SDK instance, prints nothing on its calls and leaves no
// staging file. An edition of 2 is refused as unknown.
TEST_F(TrackerTest, FailedInitialisationLeavesATrackerThatRecordsNothing) {
    TrackerConfig nameless = config(refusingUrl());
    nameless.appName.clear();
    try {
        UsageTrackerImpl(nameless).init();
        ADD_FAILURE();
    } catch (const QxException& error) {
        EXPECT_EQ(error.message(), "appName is empty");
        EXPECT_EQ(error.function(), "init");
    }
    auto tracker = nameless.createTracker();
    EXPECT_FALSE(Sdk::Exists());
    testing::internal::CaptureStdout();
    trackTask(*tracker, "t");
    // The context is owned by the temporary unique_ptr, which lives until the end of this
    // statement.
    tracker->trackClick({}, *std::make_unique<QxContextProperties>());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "without a log sink the wrapper says nothing";
    tracker.reset();
    EXPECT_FALSE(std::filesystem::exists(stagingFile()));

    TrackerConfig edition = config(refusingUrl());
    edition.edition = 2;
    try {
        UsageTrackerImpl(edition).init();
        ADD_FAILURE();
    } catch (const QxException& error) {
        EXPECT_EQ(error.message(), "Unknown edition [2]!");
    }
}

// Expects an Unknown result to send neither result nor elapsed, and a Fail with 2.5 to send both.
// The login is followed by a track_signup whose original_id is the stored primary id. The later
// task goes under the login id with qx_user_id and $is_login_id, and the file records OK and vip
// level 3.
TEST_F(TrackerTest, TaskResultsAndTheLogin) {
    CollectorProcess collector;
    {
        auto tracker = config(collector.url()).createTracker();
        QxContextProperties context;
        tracker->trackTask({.name = "a", .result = std::make_shared<QxResult>(QxResult::Unknown)}, context);
        tracker->trackTask({.name = "b",
                            .elapsed = std::make_shared<float>(2.5f),
                            .result = std::make_shared<QxResult>(QxResult::Fail)},
                           context);
        tracker->trackLogin({.loginId = "user-5", .userType = QxUserType::Email, .vipLevel = 3}, true, "",
                            context);
        trackTask(*tracker, "c");
    }
    auto records = collector.records();
    ASSERT_EQ(eventNames(records), (std::vector<std::string>{"QxEventTask", "QxEventTask", "QxEventLogin",
                                                             "track_signup", "QxEventTask"}));
    EXPECT_FALSE(PropertiesOf(records[0]).isMember("qx_task_result")) << "Unknown is not sent";
    EXPECT_FALSE(PropertiesOf(records[0]).isMember("qx_task_elapsed"));
    EXPECT_EQ(PropertiesOf(records[1])["qx_task_result"].asString(), "Fail");
    EXPECT_EQ(PropertiesOf(records[1])["qx_task_elapsed"].asDouble(), 2.5);
    EXPECT_EQ(PropertiesOf(records[2])["qx_type"].asString(), "email");
    EXPECT_EQ(records[3]["original_id"].asString(), identity("Base", "PrimaryDistinctId"));
    EXPECT_EQ(records[4]["distinct_id"].asString(), "user-5");
    EXPECT_EQ(PropertiesOf(records[4])["qx_user_id"].asString(), "user-5");
    EXPECT_TRUE(PropertiesOf(records[4])["$is_login_id"].asBool());
    EXPECT_EQ(identity("Base", "isLogined"), "OK");
    EXPECT_EQ(identity("Base", "UserVipLevel"), "3");
}
