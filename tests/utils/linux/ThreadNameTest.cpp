/*
 * Checks Utils::Thread against what Linux shows under /proc/self/task: the kernel name each thread
 * gets, including the fallback for an empty name and the cut to fit. It also checks that a thread
 * never resumed ends once its object is released.
 */
#include "utils/Thread.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::filesystem::path taskPath(uint32_t threadId) {
    return "/proc/self/task/" + std::to_string(threadId);
}

// The name the kernel shows for one of our threads.
std::string kernelName(uint32_t threadId) {
    std::string comm = TestSupport::ReadFile(taskPath(threadId) / "comm");
    // The comm file ends with a newline, which is dropped before comparing.
    if (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    return comm;
}

uint32_t idle(void*) {
    return 0;
}

} // namespace

TEST(Thread, KernelShowsTheDebuggerName) {
    // Linux keeps at most 15 bytes of a thread name, so "InstallerWorkerThread" becomes its first
    // 15 characters.
    struct Case {
        std::wstring name;
        std::string expected; // "" stands for "t<thread id>"
    } cases[] = {
        {L"Downloader", "Downloader"},
        {L"", ""},
        {L"InstallerWorkerThread", "InstallerWorker"},
        // 14 ASCII bytes then a three-byte character: the cut keeps only whole characters.
        {L"ABCDEFGHIJKLMN\u5b89\u88c5", "ABCDEFGHIJKLMN"},
    };
    for (const auto& c : cases) {
        Utils::Thread thread(nullptr, c.name, idle);
        ASSERT_TRUE(thread.Valid());
        // For an empty name, thread id 4242 would give "t4242".
        std::string expected = c.expected.empty() ? "t" + std::to_string(thread.ThreadId()) : c.expected;
        EXPECT_EQ(kernelName(thread.ThreadId()), expected) << expected;
        // Resumed before release, unlike the thread in the next test.
        thread.Resume();
    }
}

TEST(Thread, TheIdIsTheLiveThreadsAndAnUnresumedThreadEndsWhenReleased) {
    uint32_t id = 0;
    {
        Utils::Thread thread(nullptr, L"idle", idle);
        id = thread.ThreadId();
        EXPECT_TRUE(std::filesystem::exists(taskPath(id)));
    }
    // Polled, because the task entry may vanish some time after the thread object is released.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return !std::filesystem::exists(taskPath(id)); }));
}
