/*
 * Checks that a Thread starts suspended and runs its body once, on a new thread, only after
 * Resume, handing the body its argument. After Join the thread's id and validity are cleared.
 * Recording bodies write into a Record that the test inspects after joining. The logging test
 * captures debug output to find the begin and end lines written around the body.
 */
#include "utils/Thread.h"

#include "tests/utils/DebugCapture.h"
#include "utils/DebugLog.h"

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Record {
    // Atomic because the worker thread sets it while the test thread reads it.
    std::atomic<bool> ran{false};
    void* argument = nullptr;
    uint32_t threadId = 0;
};

std::function<uint32_t(void*)> recordingBody(Record& record) {
    return [&record](void* argument) {
        record.argument = argument;
        record.threadId = Utils::CurrentThreadId();
        record.ran = true;
        return 7u;
    };
}

} // namespace

TEST(Thread, BodyRunsOnceAfterResumeOnTheNewThreadWithItsArgument) {
    Record record;
    int value = 0;
    Utils::Thread thread(&value, L"worker", recordingBody(record));

    ASSERT_TRUE(thread.Valid());
    uint32_t id = thread.ThreadId();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, Utils::CurrentThreadId());
    // The thread is created suspended, so the body has not run before Resume.
    EXPECT_FALSE(record.ran);

    EXPECT_TRUE(thread.Resume());
    // Only the first Resume starts the thread; a second one returns false.
    EXPECT_FALSE(thread.Resume());
    thread.Join();

    EXPECT_TRUE(record.ran);
    EXPECT_EQ(record.argument, &value);
    EXPECT_EQ(record.threadId, id);
    // After Join the id is reset to kNoThreadId and the object is no longer valid, so a later
    // Resume fails.
    EXPECT_EQ(thread.ThreadId(), Utils::Thread::kNoThreadId);
    EXPECT_FALSE(thread.Valid());
    EXPECT_FALSE(thread.Resume());
    thread.Join(); // a second Join has nothing to wait for
}

TEST(Thread, ReleasingAThreadThatWasNeverResumedDoesNotRunTheBody) {
    Record record;
    // Destroying a thread that was never resumed must end it without running the body, so no begin
    // line is logged.
    std::string log = TestSupport::CaptureDebugOutput(
        [&] { Utils::Thread thread(nullptr, L"idle", recordingBody(record)); }); // the destructor must return
    EXPECT_FALSE(record.ran);
    EXPECT_EQ(log.find("THREAD BEGIN"), std::string::npos) << log;

    Utils::Thread joined(nullptr, L"idle", recordingBody(record));
    // Join on a suspended thread returns without running the body.
    joined.Join();
    EXPECT_FALSE(record.ran);
    EXPECT_EQ(joined.ThreadId(), Utils::Thread::kNoThreadId);
}

TEST(Thread, LogsBeginAndEndOnTheThreadEvenWhenTheBodyThrows) {
    struct Case {
        const char* label;
        std::function<uint32_t(void*)> body;
        const char* between; // text expected between the two lines
    } cases[] = {
        {"returns", [](void*) { return 0u; }, nullptr},
        {"throws", [](void*) -> uint32_t { throw std::runtime_error("disk vanished"); }, "disk vanished"},
        {"throws a non-exception", [](void*) -> uint32_t { throw 42; }, "THREAD EXCEPTION"},
    };
    for (const auto& c : cases) {
        uint32_t id = 0;
        std::string log = TestSupport::CaptureDebugOutput([&] {
            Utils::Thread thread(nullptr, L"logger", c.body);
            id = thread.ThreadId();
            thread.Resume();
            thread.Join();
        });
        char header[40];
        // Each captured line starts with the process and thread ids, each padded to five digits;
        // rfind at 0 checks that the log begins with it.
        snprintf(header, sizeof header, "<P%05u><T%05u><", Utils::CurrentProcessId(), id);
        std::string begin = "(Utils::Thread::CallBack)<";
        size_t beginAt = log.find(":THREAD BEGIN\r\n");
        size_t endAt = log.find(":THREAD END\r\n");
        ASSERT_NE(beginAt, std::string::npos) << c.label << "\n" << log;
        ASSERT_NE(endAt, std::string::npos) << c.label << "\n" << log;
        EXPECT_LT(beginAt, endAt) << c.label;
        EXPECT_EQ(log.rfind(header, 0), 0u) << c.label << "\n" << log;
        EXPECT_NE(log.find(begin), std::string::npos) << c.label << "\n" << log;
        if (c.between) {
            size_t at = log.find(c.between);
            // The body's own message, or the generic line for a throw that is not an exception,
            // must fall between the begin and end lines.
            EXPECT_TRUE(at > beginAt && at < endAt) << c.label << "\n" << log;
        }
    }
}
