/*
 * Checks that a name given to Utils::Thread is what the system's thread description (which
 * debuggers show) reports, and that ThreadId names the live system thread. Descriptions come from
 * GetThreadDescription, found at run time, so a system without it skips the naming test.
 */
#include "utils/Thread.h"

#include "platform/TextCodec.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

using DescriptionGetter = HRESULT(WINAPI*)(HANDLE, PWSTR*);

// The name a debugger shows for a thread; nullopt where the system keeps no names.
std::optional<std::wstring> debuggerName(uint32_t threadId) {
    // Looked up at run time because kernel32 may lack it; a null result means the system keeps no
    // thread names.
    auto getter = reinterpret_cast<DescriptionGetter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    if (!getter)
        return std::nullopt;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId);
    // Text rather than nullopt, so a bad id fails the comparison instead of skipping the test.
    if (!thread)
        return L"(no such thread)";
    wchar_t* description = nullptr;
    std::wstring name = SUCCEEDED(getter(thread, &description)) && description ? description : L"(unnamed)";
    // The call allocated the description, so it is freed once copied into name.
    LocalFree(description);
    CloseHandle(thread);
    return name;
}

uint32_t idle(void*) {
    return 0;
}

} // namespace

TEST(Thread, DebuggersSeeTheWholeName) {
    struct Case {
        std::wstring name;
        std::wstring expected; // "" stands for "t<thread id>"
    } cases[] = {
        {L"Downloader", L"Downloader"},
        {L"", L""},
        // No length limit here, and wide text stays whole.
        {L"InstallerWorkerThread", L"InstallerWorkerThread"},
        {L"ABCDEFGHIJKLMN\u5b89\u88c5", L"ABCDEFGHIJKLMN\u5b89\u88c5"},
    };
    for (const auto& c : cases) {
        Utils::Thread thread(nullptr, c.name, idle);
        ASSERT_TRUE(thread.Valid());
        // An empty name comes out as t plus the thread id, for example t4120.
        const std::wstring expected =
            c.expected.empty() ? L"t" + std::to_wstring(thread.ThreadId()) : c.expected;
        const auto shown = debuggerName(thread.ThreadId());
        if (!shown)
            GTEST_SKIP() << "this system keeps no thread names";
        EXPECT_EQ(*shown, expected) << Platform::ToUtf8(expected);
        // Resuming lets idle return, so each case's thread ends.
        thread.Resume();
    }
}

TEST(Thread, TheIdIsTheLiveThreadsAndAnUnresumedThreadEndsWhenReleased) {
    HANDLE watched = nullptr;
    {
        Utils::Thread thread(nullptr, L"idle", idle);
        watched = OpenThread(SYNCHRONIZE, FALSE, thread.ThreadId());
        ASSERT_NE(watched, nullptr) << "the id is the live thread's";
        EXPECT_EQ(WaitForSingleObject(watched, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    // Leaving the scope released the never-resumed Thread, so its thread must end within ten
    // seconds.
    EXPECT_EQ(WaitForSingleObject(watched, 10000), WAIT_OBJECT_0);
    CloseHandle(watched);
}
