// Batching, putting back, the staging file, and the posts as the real collector receives them.
#include "analytics/sdk/RecordQueue.h"
#include "analytics/sdk/BodyEncoding.h"
#include "tests/analytics/AnalyticsTestSupport.h"
#include "tests/analytics/CollectorProcess.h"
#include "tests/analytics/QueuedRecords.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

using qx_analytics::HttpResponse;
using qx_analytics::HttpSender;
using qx_analytics::RecordQueue;

namespace {

template <typename T> std::vector<T> concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(RecordQueue, KeepsTheNewest1024) {
    RecordQueue queue("", AnswerWith(500));
    addAll(queue, records(0, 1025));
    EXPECT_EQ(queue.records(), records(1, 1024));
}

TEST(RecordQueue, FailedBatchReturnsToTheHeadAsFarAsThereIsRoom) {
    RecordQueue* self = nullptr;
    // While the batch of 30 is on its way, 1000 records arrive; then the post fails.
    auto sender = std::make_unique<ScriptedSender>([&](const std::string&) {
        addAll(*self, records(100, 1000));
        return HttpResponse{500, "", {}};
    });
    RecordQueue queue("", std::move(sender));
    self = &queue;
    addAll(queue, records(0, 30));
    std::string errors = TestSupport::CaptureStandardError([&] { EXPECT_FALSE(queue.flush()); });
    EXPECT_EQ(queue.records(), concat(records(6, 24), records(100, 1000)))
        << "room for 24: the first 6 are lost";
    EXPECT_FALSE(queue.lastSendSucceeded());
}

TEST(RecordQueue, BatchIsPutBackWhenTheFlushThrows) {
    int posts = 0;
    auto sender = std::make_unique<ScriptedSender>([&](const std::string&) -> HttpResponse {
        if (++posts == 1)
            throw std::runtime_error("no transfer");
        return {200, "", {}};
    });
    RecordQueue queue("", std::move(sender));
    addAll(queue, records(0, 31));
    std::string errors = TestSupport::CaptureStandardError([&] { EXPECT_FALSE(queue.flush()); });
    EXPECT_EQ(errors, "Exception when flush failed: (no transfer) \n");
    EXPECT_EQ(queue.records(), records(0, 31));
    EXPECT_TRUE(queue.flushAll());
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(posts, 3);
}

TEST(RecordQueue, StagingFileIsReadOnceBeforeTheQueueAndWrittenAtClose) {
    TestSupport::TempDir dir;
    const auto staging = dir.path() / "staging.txt";
    // Lines that are not records are dropped with a line in the log: a cut one would make the collector
    // refuse every batch it rides in.
    const std::string notRecords[] = {
        "not a record",
        R"({"_track_id":1,"distinct_id":"d","lib":{"$lib":"cpp"})", // cut where an inner object ends
        R"({"distinct_id":"d","properties":{},"time":1})",          // no type
        R"({"distinct_id":"d","properties":{"x":nan},"time":1,"type":"track"})",
        "[1]",
    };
    std::string text = "\r\n" + fullRecord(1) + "\r\n";
    for (const std::string& line : notRecords)
        text += line + "\r\n";
    text += fullRecord(2) + "\n" + fullRecord(3) + "\r\n" + fullRecord(4);
    TestSupport::WriteFile(staging, text);
    std::vector<std::string> posted;
    auto sender = std::make_unique<ScriptedSender>([&](const std::string& body) {
        posted.push_back(body);
        return HttpResponse{500, "", {}};
    });
    RecordQueue queue(staging.string(), std::move(sender));
    addAll(queue, records(0, 1021)); // room for the last 3 staged records only
    std::string errors = TestSupport::CaptureStandardError([&] { EXPECT_FALSE(queue.flush()); });
    for (const std::string& line : notRecords)
        EXPECT_NE(errors.find("Analytics staging line dropped, not a record: " + line + "\n"),
                  std::string::npos)
            << line;
    EXPECT_EQ(TestSupport::ReadFile(staging), "") << "what was read is in memory now";
    const auto expected = concat({fullRecord(2), fullRecord(3), fullRecord(4)}, records(0, 1021));
    EXPECT_EQ(queue.records(), expected);
    EXPECT_TRUE(queue.close());
    std::string lines;
    for (const std::string& record : expected)
        lines += record + "\r\n";
    EXPECT_EQ(TestSupport::ReadFile(staging), lines);
    EXPECT_FALSE(queue.flush()) << "a closed queue posts nothing";
    EXPECT_EQ(posted.size(), 1u);
}

// What becomes of a batch by the collector's answer: only a batch that surely did not arrive is posted
// again in this run.
TEST(RecordQueue, EachAnswerSettlesTheBatch) {
    struct Case {
        int status;
        bool requestSent;
        bool queuedAgain; // back at the head, for the next flush
        bool staged;      // in the staging file at close
    } cases[] = {
        {200, true, false, false}, {500, true, true, true}, {503, true, true, true},
        {204, true, true, true},   {408, true, true, true}, {429, true, true, true},
        {-1, false, true, true},   {-1, true, false, true}, // no answer to a request that went out
    };
    for (const Case& c : cases) {
        TestSupport::TempDir dir;
        const auto staging = dir.path() / "staging.txt";
        int posts = 0;
        auto sender = std::make_unique<ScriptedSender>([&](const std::string&) {
            ++posts;
            HttpResponse response{c.status, "", {}};
            response.requestSent = c.requestSent;
            return response;
        });
        RecordQueue queue(staging.string(), std::move(sender));
        addAll(queue, records(0, 3));
        TestSupport::CaptureStandardError([&] { EXPECT_EQ(queue.flushAll(), c.status == 200); });
        EXPECT_EQ(queue.records(), c.queuedAgain ? records(0, 3) : std::vector<std::string>{}) << c.status;
        TestSupport::CaptureStandardError([&] { queue.flushAll(); });
        EXPECT_EQ(posts, c.queuedAgain ? 2 : 1) << c.status << " " << c.requestSent;
        EXPECT_TRUE(queue.close());
        EXPECT_EQ(TestSupport::ReadFile(staging), c.staged ? "{\"n\":0}\r\n{\"n\":1}\r\n{\"n\":2}\r\n" : "")
            << c.status << " " << c.requestSent;
    }
}

// A batch the collector refuses as malformed is split until every good record is delivered; the bad
// ones are dropped with a line in the log, and nothing arrives twice.
TEST(RecordQueue, MalformedBatchIsSplitUntilTheGoodRecordsArrive) {
    CollectorProcess collector("ok", "strict");
    RecordQueue queue("", std::make_unique<HttpSender>(collector.url()));
    std::vector<std::string> sent;
    std::vector<std::string> good;
    for (int i = 0; i < 33; ++i) {
        const bool bad = i == 3 || i == 4 || i == 17 || i == 32;
        sent.push_back(bad ? record(i) : fullRecord(i));
        if (!bad)
            good.push_back(sent.back());
    }
    addAll(queue, sent);
    std::string errors = TestSupport::CaptureStandardError([&] { EXPECT_TRUE(queue.flushAll()); });
    EXPECT_EQ(collector.recordLines(), good);
    EXPECT_EQ(queue.size(), 0u);
    for (int bad : {3, 4, 17, 32})
        EXPECT_NE(errors.find("Analytics record refused by the collector, dropped: " + record(bad) + "\n"),
                  std::string::npos)
            << errors;
}

TEST(BodyEncoding, Steps) {
    EXPECT_EQ(qx_analytics::Base64Encode(""), "");
    EXPECT_EQ(qx_analytics::Base64Encode("f"), "Zg==");
    EXPECT_EQ(qx_analytics::Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(qx_analytics::Base64Encode("foo"), "Zm9v");
    EXPECT_EQ(qx_analytics::Base64Encode("\xFB\xFF\xBF"), "+/+/");
    EXPECT_EQ(qx_analytics::PercentEncode("aZ09-._~+/= &\xE4\xB8\xAD"), "aZ09-._~%2B%2F%3D%20%26%E4%B8%AD");
    auto body = qx_analytics::EncodeBody("[]");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->starts_with("data_list=H4sI")) << *body; // the gzip magic, Base64-encoded
    EXPECT_TRUE(body->ends_with("&gzip=1"));
}

TEST(RecordQueue, PostsReachTheCollectorInBatchesOf30) {
    CollectorProcess collector;
    RecordQueue queue("", std::make_unique<HttpSender>(collector.url()));
    // Texts that the encoding must carry unchanged: escapes, non-ASCII, the Base64 characters.
    std::vector<std::string> texts = records(0, 31);
    texts[3] = R"({"s":"\"\\\t\n","t":"中文 +/=&%"})";
    addAll(queue, texts);
    EXPECT_TRUE(queue.flushAll());
    EXPECT_TRUE(queue.lastSendSucceeded());
    EXPECT_EQ(collector.recordLines(), texts);
    const std::string shape =
        "\t/collect?project=pc\tQX Analytics CPP SDK 0.9\tapplication/x-www-form-urlencoded";
    EXPECT_EQ(collector.requests(), (std::vector<std::string>{"200\t30" + shape, "200\t1" + shape}));
}

TEST(RecordQueue, OnlyStatus200IsSuccess) {
    CollectorProcess collector;
    for (const auto& [answer, status] :
         std::vector<std::pair<std::string, std::string>>{{"fail", "500"}, {"empty", "204"}}) {
        collector.setAnswer(answer);
        RecordQueue queue("", std::make_unique<HttpSender>(collector.url()));
        addAll(queue, records(0, 3));
        std::string errors =
            TestSupport::CaptureStandardError([&] { EXPECT_FALSE(queue.flushAll()) << answer; });
        EXPECT_EQ(queue.records(), records(0, 3)) << answer;
        EXPECT_FALSE(queue.lastSendSucceeded());
        EXPECT_NE(errors.find("[analytics] Analytics SDK send failed\n"), std::string::npos) << errors;
        EXPECT_NE(errors.find("Analytics SDK send failed: "), std::string::npos) << errors;
        EXPECT_EQ(collector.requests().back().substr(0, status.size()), status);
    }
    EXPECT_TRUE(collector.recordLines().empty());

    const TestSupport::RefusingPort closed;
    RecordQueue queue("", std::make_unique<HttpSender>(closed.url("/collect?project=pc")));
    addAll(queue, records(0, 2));
    std::string errors = TestSupport::CaptureStandardError([&] { EXPECT_FALSE(queue.flush()); });
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_NE(errors.find("Analytics SDK send failed: Couldn't connect to server"), std::string::npos)
        << errors;
}

// The collector's answer is held in memory only up to the limit: a larger one is cut there and the post
// counts as failed. Only web addresses are posted to.
TEST(HttpSender, AnswersAreBoundedAndAddressesAreWebOnes) {
    CollectorProcess collector("huge");
    HttpSender sender(collector.url());
    const std::string body = qx_analytics::EncodeBody("[]").value();
    HttpResponse response;
    std::string errors = TestSupport::CaptureStandardError([&] { response = sender.post(body, "", {}); });
    EXPECT_EQ(response.status, -1);
    EXPECT_TRUE(response.requestSent);
    EXPECT_LE(response.body.size(), HttpSender::kAnswerLimit);
    EXPECT_EQ(response.body.find_first_not_of('k'), std::string::npos); // the answer's own first bytes
    EXPECT_FALSE(response.body.empty());
    EXPECT_NE(errors.find("Analytics SDK send failed: "), std::string::npos) << errors.substr(0, 200);

    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.path() / "answer", "ok");
    for (const std::string& url :
         {"file://" + (dir.path() / "answer").string(), std::string("ftp://127.0.0.1:1/")}) {
        HttpSender local(url);
        TestSupport::CaptureStandardError([&] { response = local.post(body, "", {}); });
        EXPECT_EQ(response.status, -1) << url;
        EXPECT_FALSE(response.requestSent) << url;
    }
}

// A post that went out and got no answer may have been taken: it is not posted again in this run but
// staged for the next one, so a slow collector gets each record once per run at most.
TEST(RecordQueue, UnansweredBatchIsStagedNotPostedAgain) {
    for (const std::string answer : {"stall", "slow"}) {
        CollectorProcess collector(answer);
        TestSupport::TempDir dir;
        const auto staging = dir.path() / "staging.txt";
        RecordQueue queue(staging.string(), std::make_unique<HttpSender>(collector.url()));
        addAll(queue, records(0, 2));
        auto start = std::chrono::steady_clock::now();
        TestSupport::CaptureStandardError([&] { EXPECT_FALSE(queue.flush()) << answer; });
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(seconds, 2.9) << "the 3-second time-out";
        EXPECT_EQ(queue.size(), 0u);
        EXPECT_TRUE(queue.flushAll());
        EXPECT_TRUE(queue.close());
        EXPECT_EQ(TestSupport::ReadFile(staging), "{\"n\":0}\r\n{\"n\":1}\r\n") << answer;
        if (answer == "slow") {
            EXPECT_TRUE(collector.waitForRecords(2));
        }
        EXPECT_EQ(collector.requests().size(), 1u) << answer;
        EXPECT_EQ(collector.recordLines().size(), answer == "slow" ? 2u : 0u);
    }
}

// The tracker's shutdown: a post in flight ends by the deadline it is given, not by its own time-out. A
// peer posted earlier and never cut shows which: the cut post ends while the peer still waits for its
// time-out.
TEST(RecordQueue, PostsEndByTheDeadline) {
    CollectorProcess collector("stall");
    RecordQueue queue("", std::make_unique<HttpSender>(collector.url()));
    RecordQueue peer("", std::make_unique<HttpSender>(collector.url()));
    addAll(queue, records(0, 2));
    addAll(peer, records(0, 1));
    std::atomic<bool> peerEnded{false};
    TestSupport::CaptureStandardError([&] {
        std::thread peerFlusher([&] {
            EXPECT_FALSE(peer.flush());
            peerEnded = true;
        });
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return collector.requests().size() == 1; }));
        std::thread flusher([&] { EXPECT_FALSE(queue.flush()); });
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return collector.requests().size() == 2; }));
        queue.endPostsBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
        flusher.join();
        EXPECT_FALSE(peerEnded) << "cut short, not left to the 3-second time-out";
        peerFlusher.join();
        // Past the deadline nothing more goes out.
        addAll(queue, records(2, 1));
        EXPECT_FALSE(queue.flush());
    });
    EXPECT_EQ(queue.records(), records(2, 1));
    EXPECT_EQ(collector.requests().size(), 2u);
}
