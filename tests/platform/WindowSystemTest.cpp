/*
 * Exercises the window system against the headless display by recording every message the test
 * windows receive and comparing the recorded sequences with what input, posting, timers, painting
 * and showing should produce. Each test window gets a Recorder procedure that logs into a shared
 * Journal before its Answer or the default procedure handles the message. The fixture creates
 * windows, owns their procedures and destroys every remaining window in TearDown, before the
 * procedures go. Tests drive input through the display and dispatch with PumpReady or PumpUntil on
 * their own thread, or hand window work to a UiThread running its own message loop, which is why
 * the Journal is locked and read through copies.
 */
#include "platform/window/WindowSystem.h"

#include "platform/Canvas.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

using namespace Platform;
using namespace std::chrono_literals;
using TestSupport::WaitUntil;

namespace Platform {
// gtest finds these PrintTo overloads by argument-dependent lookup, so they must sit in namespace
// Platform to print points and rects readably in failed expectations.
void PrintTo(const Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}
} // namespace Platform

namespace {

// One message as a procedure received it, together with the window it was addressed to.
struct Seen {
    WindowHandle window = kNoWindow;
    unsigned message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// Every message the test's windows received, in the order they received it. A window thread writes
// while the test thread reads.
class Journal {
public:
    void add(const Seen& seen) {
        std::lock_guard lock(m_Lock);
        m_Seen.push_back(seen);
    }
    void clear() {
        std::lock_guard lock(m_Lock);
        m_Seen.clear();
    }
    // Returns a copy made under the lock, so callers can iterate without holding it while the
    // window thread keeps adding.
    std::vector<Seen> all() const {
        std::lock_guard lock(m_Lock);
        return m_Seen;
    }
    // The window's messages among `wanted` (all of them when empty).
    std::vector<Seen> of(WindowHandle window, std::initializer_list<unsigned> wanted = {}) const {
        // Filters a fresh snapshot from all(), so a message added during the filtering is simply
        // not included this time.
        std::vector<Seen> found;
        for (const Seen& seen : all())
            if (seen.window == window &&
                (wanted.size() == 0 || std::find(wanted.begin(), wanted.end(), seen.message) != wanted.end()))
                found.push_back(seen);
        return found;
    }
    std::vector<unsigned> sequence(WindowHandle window, std::initializer_list<unsigned> wanted = {}) const {
        std::vector<unsigned> messages;
        for (const Seen& seen : of(window, wanted))
            messages.push_back(seen.message);
        return messages;
    }
    // Takes a new snapshot on every call, which is what lets WaitUntil polls see messages arriving
    // from another thread.
    std::size_t count(WindowHandle window, unsigned message) const { return of(window, {message}).size(); }
    // True when the window got `message` with exactly this lParam at least once, for example a
    // kMove whose packed point is the expected corner.
    bool has(WindowHandle window, unsigned message, LParam lParam) const {
        for (const Seen& seen : of(window, {message}))
            if (seen.lParam == lParam)
                return true;
        return false;
    }

private:
    // Mutable so the const readers can lock it too.
    mutable std::mutex m_Lock;
    std::vector<Seen> m_Seen;
};

// How a test window answers a message itself; nullopt leaves it to DefaultWindowProcedure.
using Answer = std::function<std::optional<LResult>(WindowHandle, unsigned, WParam, LParam)>;

// Logs each message before anything answers it, so messages handled by the Answer or by
// DefaultWindowProcedure all appear in the journal in arrival order.
class Recorder final : public WindowProcedure {
public:
    Recorder(Journal& journal, Answer answer) : m_Journal(journal), m_Answer(std::move(answer)) {}

    LResult HandleWindowMessage(WindowHandle window, unsigned message, WParam wParam,
                                LParam lParam) override {
        m_Journal.add({window, message, wParam, lParam});
        // An empty Answer and an Answer returning nullopt both fall through to the default
        // procedure.
        if (m_Answer)
            if (std::optional<LResult> answer = m_Answer(window, message, wParam, lParam))
                return *answer;
        return DefaultWindowProcedure(window, message, wParam, lParam);
    }

private:
    // A reference: the fixture declares journal before m_Procedures, so the journal outlives every
    // Recorder.
    Journal& m_Journal;
    Answer m_Answer;
};

// Dispatches what the calling thread has ready now: posted messages, queued input, paints, due timers.
void PumpReady() {
    Message message;
    // The cap of 100000 keeps a queue that refills as fast as it drains from spinning forever;
    // normally the loop stops as soon as TakeReadyMessage finds nothing ready.
    for (int taken = 0; taken < 100000 && TakeReadyMessage(message); ++taken)
        DeliverMessage(message);
}

// Dispatches the calling thread's messages until `done` holds; false when the deadline passes first.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 10s) {
    // Each poll drains what is ready but stops the moment `done` holds, so messages after the goal
    // stay queued for later checks; the 1 ms argument is the step between polls.
    return WaitUntil(
        [&] {
            Message message;
            while (!done() && TakeReadyMessage(message))
                DeliverMessage(message);
            // Checked again because the inner loop also ends when nothing is ready yet.
            return done();
        },
        deadline, 1ms);
}

// A thread that owns windows and waits in its own message loop, as the installer's window thread
// does; the test thread hands it work and drives the display meanwhile.
class UiThread {
public:
    // Blocks until loop() has created the courier and stored its handle, so run() never posts to
    // kNoWindow.
    UiThread() : m_Thread([this] { loop(); }) { m_Ready.acquire(); }
    ~UiThread() {
        // The quit is posted from the window thread itself so that it lands in that thread's queue
        // and ends its WaitForMessage loop; join then returns.
        run([] { PostQuitMessage(0); });
        m_Thread.join();
    }

    // Runs `work` on the window thread between two of its messages and waits for it.
    void run(const std::function<void()>& work) {
        std::promise<void> done;
        // The promise and the Work item live on this stack and only their address travels in
        // lParam, which works because run() does not return until the promise is fulfilled.
        std::future<void> finished = done.get_future();
        Work item{&work, &done};
        if (!PostWindowMessage(m_Courier, kRun, 0, reinterpret_cast<LParam>(&item)) ||
            finished.wait_for(10s) != std::future_status::ready) {
            // `item` lives on this stack: going on would leave the window thread a dangling task.
            std::fputs("the window thread stopped answering\n", stderr);
            std::abort();
        }
    }

private:
    // Handled only by the Courier; any other message to the courier goes to the default procedure.
    static constexpr unsigned kRun = Msg::kUser + 900;
    struct Work {
        const std::function<void()>* work;
        std::promise<void>* done;
    };
    // Runs the task on the thread that owns the courier window, then fulfils the promise run() is
    // waiting on.
    class Courier final : public WindowProcedure {
    public:
        LResult HandleWindowMessage(WindowHandle window, unsigned message, WParam wParam,
                                    LParam lParam) override {
            if (message != kRun)
                return DefaultWindowProcedure(window, message, wParam, lParam);
            auto* item = reinterpret_cast<Work*>(lParam);
            (*item->work)();
            // Set after the work, so run() returns only once everything the work did is finished,
            // such as storing a new window handle.
            item->done->set_value();
            return 0;
        }
    };

    // Runs on the new thread, so the courier and every window opened through run() belong to it
    // and are dispatched by the loop below.
    void loop() {
        // The courier procedure lives on this stack for the whole loop, outliving every message
        // the loop dispatches.
        Courier courier;
        WindowOptions options;
        options.className = L"Courier";
        options.rect = {0, 0, 1, 1};
        m_Courier = CreateNativeWindow(options, courier);
        // Released only after m_Courier is stored, which makes the handle visible to the
        // constructor waiting in acquire().
        m_Ready.release();
        Message message;
        // Ends when WaitForMessage returns false, which happens once the destructor's quit
        // arrives.
        while (WaitForMessage(message))
            DeliverMessage(message);
        // Windows a failed test left here go with the thread (DestroyNativeWindow ignores other threads').
        for (WindowHandle window : HeadlessDisplay::Current().stackingOrder())
            DestroyNativeWindow(window);
    }

    WindowHandle m_Courier = kNoWindow;
    // Starts at 0 so the constructor's acquire blocks until loop() releases it.
    std::binary_semaphore m_Ready{0};
    std::thread m_Thread; // last: the members above exist before the thread starts
};

} // namespace

// Windows on the test's thread unless a test says otherwise; the fixture owns their procedures, so a
// window is always destroyed before its procedure, also when a test stops early.
class WindowSystemTest : public testing::Test {
protected:
    // Shared by the test thread and any UiThread; TearDown expects its stacking order to be empty
    // once both have cleaned up.
    HeadlessDisplay& display = HeadlessDisplay::Current();
    Journal journal;

    // Creates a popup whose Recorder logs into journal; owner makes it an owned window, and
    // visible false leaves kVisible out of the style so a test can set things up before showing
    // it.
    WindowHandle open(const Rect& rect, Answer answer = {}, WindowHandle owner = kNoWindow,
                      bool visible = true) {
        Recorder* recorder;
        {
            // Locked because UiThread tests call open() from the window thread.
            std::lock_guard lock(m_ProceduresLock);
            // unique_ptr keeps each Recorder at a fixed address while the vector grows, since
            // CreateNativeWindow is handed *recorder.
            recorder =
                m_Procedures.emplace_back(std::make_unique<Recorder>(journal, std::move(answer))).get();
        }
        WindowOptions options;
        options.className = L"TestWindow";
        options.rect = rect;
        options.owner = owner;
        options.style = Style::kPopup | (visible ? Style::kVisible : 0);
        // Gives kNoWindow when the procedure refuses creation, as the refusal test expects.
        return CreateNativeWindow(options, *recorder);
    }

    // Runs before the fixture's members are destroyed, so every window goes before its Recorder
    // even when a test stopped at a failed ASSERT.
    void TearDown() override {
        for (WindowHandle window : display.stackingOrder())
            DestroyNativeWindow(window);
        // Dispatches whatever the destructions left ready on the test thread.
        PumpReady();
        // Anything still listed belongs to another thread that did not clean up after itself.
        EXPECT_TRUE(display.stackingOrder().empty()) << "another thread left windows behind";
    }

private:
    std::mutex m_ProceduresLock;
    std::vector<std::unique_ptr<Recorder>> m_Procedures;
};

// --- Queues and loops ---

TEST_F(WindowSystemTest, PostedMessagesKeepThePostingOrderOfEveryThread) {
    const WindowHandle window = open({0, 0, 100, 100}, {}, kNoWindow, false);

    // Turn by turn, another thread first: the queue must hold them alternating.
    constexpr WParam kTurns = 50;
    // (A mutex and a condition rather than semaphores: the Windows C++ library's semaphores can
    // miss a release under Wine.)
    std::mutex lock;
    std::condition_variable turnChanged;
    // Starts true so the other thread posts first; kUser therefore lands at the even positions of
    // the queue.
    bool theirTurn = true;
    // `mine` is true for the other thread's role; each turn waits for its side, posts under the
    // lock and hands the turn over, giving kUser 0, kUser+1 0, kUser 1, kUser+1 1 and so on.
    auto takeTurns = [&](bool mine, unsigned message) {
        for (WParam turn = 0; turn < kTurns; ++turn) {
            std::unique_lock held(lock);
            turnChanged.wait(held, [&] { return theirTurn == mine; });
            // Posting while holding the lock is what makes the queue order follow the turn order.
            PostWindowMessage(window, message, turn);
            theirTurn = !mine;
            turnChanged.notify_all();
        }
    };
    std::thread other(takeTurns, true, Msg::kUser);
    takeTurns(false, Msg::kUser + 1);
    other.join();

    // Both at once: each thread's messages stay in their own order.
    constexpr WParam kBulk = 2000;
    // No coordination here: the two threads interleave freely, and only each thread's own order is
    // checked.
    std::thread bulk([&] {
        for (WParam index = 0; index < kBulk; ++index)
            PostWindowMessage(window, Msg::kUser + 2, index);
    });
    for (WParam index = 0; index < kBulk; ++index)
        PostWindowMessage(window, Msg::kUser + 3, index);
    bulk.join();

    // Nothing was dispatched until now, so the queue has to hold all 4100 posts (100 by turns and
    // 4000 in bulk) at once.
    PumpReady();
    const std::vector<Seen> turns = journal.of(window, {Msg::kUser, Msg::kUser + 1});
    ASSERT_EQ(turns.size(), 2 * kTurns);
    // Position 5, for example, must be kUser+1 with wParam 2: odd positions are the test thread's
    // and each pair shares one turn number.
    for (WParam index = 0; index < turns.size(); ++index) {
        EXPECT_EQ(turns[index].message, Msg::kUser + index % 2) << "message " << index;
        EXPECT_EQ(turns[index].wParam, index / 2) << "message " << index;
    }
    for (unsigned message : {Msg::kUser + 2, Msg::kUser + 3}) {
        const std::vector<Seen> stream = journal.of(window, {message});
        ASSERT_EQ(stream.size(), kBulk);
        for (WParam index = 0; index < kBulk; ++index)
            ASSERT_EQ(stream[index].wParam, index) << "message " << message;
    }

    // A message queued before the window's end reaches nobody; after it, posting fails.
    EXPECT_TRUE(PostWindowMessage(window, Msg::kUser + 4));
    EXPECT_TRUE(DestroyNativeWindow(window));
    EXPECT_FALSE(PostWindowMessage(window, Msg::kUser + 5));
    PumpReady();
    EXPECT_EQ(journal.sequence(window).back(), Msg::kNcDestroy);
}

TEST_F(WindowSystemTest, MessagesComePostedThenInputThenQuitThenPaintThenTimers) {
    const WindowHandle window = open({100, 100, 300, 200});
    // Drains the first paint so it is not among the ready messages below.
    PumpReady(); // the first paint

    // Queued in the opposite order, all ready at once.
    ASSERT_TRUE(SetTimer(window, 1, 1));
    InvalidateRect(window);
    PostQuitMessage(3);
    // A click queues a pointer move, a press and a release as input for the window under the
    // point.
    display.click({150, 150});
    ASSERT_TRUE(PostWindowMessage(window, Msg::kUser, 1));
    std::this_thread::sleep_for(5ms); // the timer's period passes, so it is due too

    std::vector<unsigned> taken;
    Message message;
    // WaitForMessage returns false on the quit and leaves it in `message`, so everything taken
    // before it shows what outranks the quit: the posted message, then the click's input.
    while (WaitForMessage(message)) {
        taken.push_back(message.message);
        DeliverMessage(message);
    }
    EXPECT_EQ(taken,
              (std::vector<unsigned>{Msg::kUser, Msg::kMouseMove, Msg::kLButtonDown, Msg::kLButtonUp}));
    EXPECT_EQ(message.message, Msg::kQuit);
    EXPECT_EQ(message.wParam, 3u);

    // The quit does not end the queue: the paint and the due timer are still there, in that order.
    ASSERT_TRUE(WaitForMessage(message));
    EXPECT_EQ(message.message, Msg::kPaint);
    DeliverMessage(message);
    ASSERT_TRUE(WaitForMessage(message));
    EXPECT_EQ(message.message, Msg::kTimer);
    EXPECT_EQ(message.window, window);
    // Stops the repeating timer before TearDown destroys the window.
    EXPECT_TRUE(KillTimer(window, 1));
}

TEST_F(WindowSystemTest, AThreadWaitingForMessagesWakesForPostsFromOtherThreads) {
    // The window below belongs to this thread, which sleeps in WaitForMessage; the test thread
    // only posts to it.
    UiThread ui;
    WindowHandle window = kNoWindow;
    // Opened through run() so the window belongs to the UiThread and its messages are recorded
    // from that thread.
    ui.run([&] { window = open({0, 0, 100, 100}, {}, kNoWindow, false); });
    ASSERT_NE(window, kNoWindow);
    EXPECT_TRUE(IsWindow(window));

    // One at a time, so that every post finds the thread asleep.
    for (WParam index = 0; index < 20; ++index) {
        ASSERT_TRUE(PostWindowMessage(window, Msg::kUser, index));
        // Waiting for each message before the next post makes sure the window thread is back
        // asleep, so every post has to wake it.
        ASSERT_TRUE(WaitUntil([&] { return journal.count(window, Msg::kUser) == index + 1; }));
    }
    // A burst.
    for (WParam index = 20; index < 520; ++index)
        ASSERT_TRUE(PostWindowMessage(window, Msg::kUser, index));
    // 20 single posts plus 500 in the burst make 520, and they must arrive in posting order.
    ASSERT_TRUE(WaitUntil([&] { return journal.count(window, Msg::kUser) == 520; }));
    const std::vector<Seen> posted = journal.of(window, {Msg::kUser});
    for (WParam index = 0; index < posted.size(); ++index)
        ASSERT_EQ(posted[index].wParam, index);

    // Sending is for the window's own thread; another thread gets 0 and the window nothing.
    EXPECT_EQ(SendWindowMessage(window, Msg::kUser + 1), 0);

    // Destroyed from its own thread; the loop comment above says DestroyNativeWindow ignores
    // windows of other threads.
    ui.run([&] { DestroyNativeWindow(window); });
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostWindowMessage(window, Msg::kUser));
    EXPECT_EQ(journal.count(window, Msg::kUser + 1), 0u);
}

TEST_F(WindowSystemTest, ALoopInsideAHandlerSeesLaterMessagesAndHandsOnTheQuit) {
    constexpr unsigned kFirstLoop = Msg::kUser + 1; // runs a loop until kEndFirst
    constexpr unsigned kEndFirst = Msg::kUser + 2;
    constexpr unsigned kSecondLoop = Msg::kUser + 3; // runs a loop that only the quit ends
    constexpr unsigned kAskQuit = Msg::kUser + 4;
    constexpr unsigned kQueued = Msg::kUser + 5;
    // Changed only by innerLoop, so it tells which loop delivered a message: 0 for the test's own
    // step, 1 inside a handler.
    int depth = 0;
    std::vector<std::pair<unsigned, int>> handled; // message, depth of the loop that took it
    WindowHandle window = kNoWindow;

    // Like a modal loop: the message that ends it is posted from another thread once the handler runs.
    auto innerLoop = [&](unsigned until, unsigned posted) {
        ++depth;
        // Posts from another thread while this handler is already running, as the message closing
        // a modal loop would come.
        std::thread poster([&window, posted] { PostWindowMessage(window, posted); });
        Message message;
        while (true) {
            // A quit ends this inner loop and is posted again with the same code, so the loop
            // outside it also sees the quit.
            if (!WaitForMessage(message)) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            DeliverMessage(message);
            // `until` 0 never matches a real message here, so the second inner loop only ends on
            // the quit.
            if (message.message == until)
                break;
        }
        // Joined before returning so the poster never outlives the captured `posted` and `window`.
        poster.join();
        --depth;
    };
    window = open(
        {0, 0, 100, 100},
        [&](WindowHandle, unsigned message, WParam, LParam) -> std::optional<LResult> {
            // Creation and system messages go to the default procedure; only the test's own kUser
            // range is recorded in `handled`.
            if (message < Msg::kUser)
                return std::nullopt;
            handled.emplace_back(message, depth);
            if (message == kFirstLoop)
                innerLoop(kEndFirst, kEndFirst);
            else if (message == kSecondLoop)
                innerLoop(0, kAskQuit);
            else if (message == kAskQuit)
                PostQuitMessage(9);
            return 0;
        },
        kNoWindow, false);

    Message message;
    ASSERT_TRUE(PostWindowMessage(window, kFirstLoop));
    // One message taken by hand: delivering kFirstLoop runs the first inner loop, which ends after
    // handling kEndFirst at depth 1.
    ASSERT_TRUE(WaitForMessage(message));
    DeliverMessage(message);
    EXPECT_EQ(handled, (std::vector<std::pair<unsigned, int>>{{kFirstLoop, 0}, {kEndFirst, 1}}));

    handled.clear();
    ASSERT_TRUE(PostWindowMessage(window, kSecondLoop));
    // Queued behind kSecondLoop, so the inner loop takes kQueued first and then the poster's
    // kAskQuit, whose handler posts quit 9.
    ASSERT_TRUE(PostWindowMessage(window, kQueued));
    ASSERT_TRUE(WaitForMessage(message));
    DeliverMessage(message);
    EXPECT_EQ(handled,
              (std::vector<std::pair<unsigned, int>>{{kSecondLoop, 0}, {kQueued, 1}, {kAskQuit, 1}}));
    // The inner loop took the quit and posted it again: the outer loop ends with the same code.
    EXPECT_FALSE(WaitForMessage(message));
    EXPECT_EQ(message.wParam, 9u);
}

// --- Timers ---

TEST_F(WindowSystemTest, TimersRepeatWithTheirIdUntilKilledAndSettingAnIdAgainReplacesItsPeriod) {
    const WindowHandle window = open({0, 0, 100, 100}, {}, kNoWindow, false);
    // Counts the kTimer messages whose wParam is the given timer id.
    auto ticks = [&](WParam id) {
        std::size_t count = 0;
        for (const Seen& seen : journal.of(window, {Msg::kTimer}))
            count += seen.wParam == id;
        return count;
    };

    ASSERT_TRUE(SetTimer(window, 7, 10));
    ASSERT_TRUE(PumpUntil([&] { return ticks(7) >= 3; }));
    // Every tick so far was timer 7's, since no other timer exists yet.
    EXPECT_EQ(ticks(7), journal.count(window, Msg::kTimer));

    // A period of a minute, replaced by one of 10 ms: ticks come within the deadline.
    ASSERT_TRUE(SetTimer(window, 8, 60000));
    // Setting id 8 again must replace the minute period, or two ticks of timer 8 could not come
    // within PumpUntil's default deadline of 10 s.
    ASSERT_TRUE(SetTimer(window, 8, 10));
    ASSERT_TRUE(PumpUntil([&] { return ticks(8) >= 2; }));

    EXPECT_TRUE(KillTimer(window, 7));
    // A second kill of the same id fails.
    EXPECT_FALSE(KillTimer(window, 7));
    const std::size_t killedAt = ticks(7);
    const std::size_t other = ticks(8);
    // Five more ticks of timer 8 give timer 7 time to tick if it were still set; its count must
    // stay where it was.
    ASSERT_TRUE(PumpUntil([&] { return ticks(8) >= other + 5; }));
    EXPECT_EQ(ticks(7), killedAt);
    EXPECT_TRUE(KillTimer(window, 8));
}

// --- Input ---

TEST_F(WindowSystemTest, AClickIsHitTestedOnTheScreenThenGivenInClientCoordinates) {
    // The window spans screen 100,50 to 300,150, a client area of 200 by 100.
    const WindowHandle window = open({100, 50, 300, 150});
    PumpReady();
    journal.clear();

    // The hit test gets the screen point 150,80; the button messages get it minus the window's
    // top-left corner, 150-100 and 80-50, giving 50,30.
    display.click({150, 80});
    PumpReady();
    const std::vector<Seen> left = journal.of(window, {Msg::kNcHitTest, Msg::kLButtonDown, Msg::kLButtonUp});
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].message, Msg::kNcHitTest);
    EXPECT_EQ(UnpackPoint(left[0].lParam), (Point{150, 80}));
    EXPECT_EQ(left[1].message, Msg::kLButtonDown);
    EXPECT_EQ(UnpackPoint(left[1].lParam), (Point{50, 30}));
    // The press reports the left button as held in wParam.
    EXPECT_TRUE(left[1].wParam & MouseKey::kLButton);
    EXPECT_EQ(left[2].message, Msg::kLButtonUp);
    EXPECT_EQ(UnpackPoint(left[2].lParam), (Point{50, 30}));

    journal.clear();
    // Button 3 produces right-button messages here; 299,149 is the last pixel inside the window,
    // which is client 199,99.
    display.click({299, 149}, 3);
    PumpReady();
    const std::vector<Seen> right = journal.of(window, {Msg::kNcHitTest, Msg::kRButtonDown, Msg::kRButtonUp});
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[0].message, Msg::kNcHitTest);
    EXPECT_EQ(right[1].message, Msg::kRButtonDown);
    EXPECT_EQ(UnpackPoint(right[1].lParam), (Point{199, 99}));
    EXPECT_EQ(right[2].message, Msg::kRButtonUp);
}

TEST_F(WindowSystemTest, DraggingTheCaptionMovesTheWindowWithThePointerUntilRelease) {
    // The top 20 pixels are the caption; the window lives on its own thread, the test is the user.
    const Answer caption = [](WindowHandle window, unsigned message, WParam,
                              LParam lParam) -> std::optional<LResult> {
        // Only points in the top 20 client rows answer kCaption; everything else goes to the
        // default procedure.
        if (message == Msg::kNcHitTest && ScreenToClient(window, UnpackPoint(lParam)).y < 20)
            return HitTest::kCaption;
        return std::nullopt;
    };
    UiThread ui;
    WindowHandle window = kNoWindow;
    ui.run([&] { window = open({100, 100, 300, 200}, caption); });
    // Polls until the window got a kMove whose packed point is the expected top-left corner.
    auto movedTo = [&](Point corner) {
        return WaitUntil([&] { return journal.has(window, Msg::kMove, PackPoint(corner)); });
    };

    // Pressed at 150,110, client row 10, inside the caption.
    display.movePointer({150, 110});
    display.pressButton();
    // The pointer moves by 30,40, so the corner goes from 100,100 to 130,140.
    display.movePointer({180, 150});
    EXPECT_TRUE(movedTo({130, 140}));
    // 160,90 is 10,-20 from the press point, putting the corner at 110,80.
    display.movePointer({160, 90});
    EXPECT_TRUE(movedTo({110, 80}));
    display.releaseButton();
    // After the release, pointer moves must no longer carry the window along.
    display.movePointer({400, 400});
    // A click in the client area at the new place: once it arrives, everything before it was handled.
    display.click({200, 150});
    ASSERT_TRUE(WaitUntil([&] { return journal.count(window, Msg::kLButtonUp) == 1; }));

    Rect rect;
    // Read on the window's own thread.
    ui.run([&] { rect = GetWindowRect(window); });
    EXPECT_EQ(rect, (Rect{110, 80, 310, 180}));
    // 305,175 lies inside the moved rect 110,80,310,180 but outside the original; 105,185 was
    // inside the original and is outside the moved one.
    EXPECT_EQ(display.windowAt({305, 175}), window);
    EXPECT_EQ(display.windowAt({105, 185}), kNoWindow);
    // Exactly one non-client press, the one on the caption.
    EXPECT_EQ(journal.count(window, Msg::kNcLButtonDown), 1u);
    // The caption's press and release went to the move, not to the window as client clicks.
    EXPECT_EQ(journal.count(window, Msg::kLButtonDown), 1u);
    // Destroyed on its own thread, since TearDown on the test thread would not remove it.
    ui.run([&] { DestroyNativeWindow(window); });
}

TEST_F(WindowSystemTest, DraggingABorderSizesTheWindowWithinItsTrackSizesFromThatSide) {
    // The hit-test answer for the current case, read by the procedure on each kNcHitTest.
    int edge = HitTest::kClient;
    const Answer borders = [&edge](WindowHandle, unsigned message, WParam,
                                   LParam lParam) -> std::optional<LResult> {
        // Every point of the window counts as the chosen edge.
        if (message == Msg::kNcHitTest)
            return edge;
        // Limits the tracking size to widths from 50 to 300 and heights from 40 to 150.
        if (message == Msg::kGetMinMaxInfo) {
            auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
            info->minTrackSize = {50, 40};
            info->maxTrackSize = {300, 150};
        }
        return std::nullopt;
    };
    const Rect start{100, 100, 300, 200};
    const WindowHandle window = open(start, borders);
    PumpReady();
    struct Case {
        int edge;
        Point travel;
        Rect expected;
    } cases[] = {
        {HitTest::kLeft, {-30, -20}, {70, 100, 300, 200}},
        {HitTest::kTop, {-30, -20}, {100, 80, 300, 200}},
        {HitTest::kTopLeft, {-30, -20}, {70, 80, 300, 200}},
        {HitTest::kTopRight, {-30, -20}, {100, 80, 270, 200}},
        {HitTest::kRight, {-30, -20}, {100, 100, 270, 200}},
        {HitTest::kBottom, {-30, -20}, {100, 100, 300, 180}},
        {HitTest::kBottomLeft, {-30, -20}, {70, 100, 300, 180}},
        {HitTest::kBottomRight, {-30, -20}, {100, 100, 270, 180}},
        {HitTest::kLeft, {190, 0}, {250, 100, 300, 200}},          // the minimum keeps the right edge
        {HitTest::kBottomRight, {150, 150}, {100, 100, 400, 250}}, // the maximum
    };
    // Only the dragged sides move; in the last two cases kLeft by 190 would leave a width of 10,
    // so the minimum of 50 keeps the left edge at 300-50=250, and kBottomRight by 150,150 would
    // give 350 by 250, cut to 300 by 150.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge << " by " << c.travel.x << ", " << c.travel.y);
        // Each case starts again from `start`.
        MoveWindow(window, start);
        edge = c.edge;
        journal.clear();
        // Pressed at 200,150 and dragged by the case's travel; for kLeft with -30,-20 only the
        // horizontal part counts, moving the left edge from 100 to 70.
        display.movePointer({200, 150});
        display.pressButton();
        display.movePointer({200 + c.travel.x, 150 + c.travel.y});
        display.releaseButton();
        PumpReady();
        EXPECT_EQ(GetWindowRect(window), c.expected);
        // One kGetMinMaxInfo per drag, asked when the sizing begins.
        EXPECT_EQ(journal.count(window, Msg::kGetMinMaxInfo), 1u);
        EXPECT_EQ(journal.count(window, Msg::kExitSizeMove), 1u);
        // The press on a border starts sizing and never reaches the client as a click.
        EXPECT_EQ(journal.count(window, Msg::kLButtonDown), 0u);
    }
}

TEST_F(WindowSystemTest, ANoActivateWindowIsNeitherFocusedWhenShownNorWhenClicked) {
    const WindowHandle focused = open({0, 0, 100, 100});
    // Being shown visible at creation was enough to give this window the focus.
    ASSERT_EQ(GetFocus(), focused);
    // Created hidden so the style is in place before the window shows.
    const WindowHandle tip = open({200, 0, 300, 100}, {}, kNoWindow, false);
    SetWindowExStyle(tip, ExStyle::kNoActivate);
    ShowWindow(tip, Show::kNormal);
    display.click({250, 50});
    PumpReady();
    // The click still arrives as input; only the focus stays where it was.
    EXPECT_EQ(journal.count(tip, Msg::kLButtonDown), 1u);
    EXPECT_EQ(GetFocus(), focused);
    EXPECT_EQ(display.focusedWindow(), focused);

    // Once it may be activated again, a click gives it the keyboard.
    SetWindowExStyle(tip, 0);
    display.click({250, 50});
    PumpReady();
    EXPECT_EQ(GetFocus(), tip);
}

TEST_F(WindowSystemTest, ADisabledWindowGetsNoMouseOrKeyInput) {
    const WindowHandle window = open({100, 100, 300, 200});
    PumpReady();
    // EnableWindow returns whether the window was disabled before: false here, true further down;
    // disabling also sends one kEnable with wParam 0.
    EXPECT_FALSE(EnableWindow(window, false)); // it was enabled
    const std::vector<Seen> enable = journal.of(window, {Msg::kEnable});
    ASSERT_EQ(enable.size(), 1u);
    EXPECT_EQ(enable[0].wParam, 0u);
    journal.clear();

    display.click({150, 150});
    display.tapKey('A');
    display.typeText(L"a");
    PumpReady();
    // None of the pointer or key messages arrive, not even the pointer move or the hit test.
    EXPECT_EQ(journal.sequence(window, {Msg::kMouseMove, Msg::kNcHitTest, Msg::kLButtonDown, Msg::kLButtonUp,
                                        Msg::kKeyDown, Msg::kKeyUp, Msg::kChar}),
              std::vector<unsigned>{});

    EXPECT_TRUE(EnableWindow(window, true));
    display.click({150, 150});
    display.typeText(L"a");
    PumpReady();
    EXPECT_EQ(journal.sequence(window, {Msg::kLButtonDown, Msg::kLButtonUp, Msg::kChar}),
              (std::vector<unsigned>{Msg::kLButtonDown, Msg::kLButtonUp, Msg::kChar}));
}

TEST_F(WindowSystemTest, AClickOutsideARoundedRegionPassesThroughTheCorner) {
    // `behind` lies under the bottom-right corner only.
    const WindowHandle behind = open({250, 150, 400, 300});
    const WindowHandle rounded = open({100, 100, 300, 200});
    // The region is set before the first pump, so every click below is tested against it.
    SetWindowRegion(rounded, WindowRegion{{200, 100}, 40, 40});
    PumpReady();
    journal.clear();
    const std::initializer_list<unsigned> pointer{Msg::kMouseMove, Msg::kNcHitTest, Msg::kLButtonDown,
                                                  Msg::kLButtonUp};

    display.click({101, 101}); // top-left corner, nothing below
    PumpReady();
    // windowAt passes over the window where its region leaves the point out.
    EXPECT_EQ(display.windowAt({101, 101}), kNoWindow);
    EXPECT_TRUE(journal.of(rounded, pointer).empty());
    EXPECT_TRUE(journal.of(behind, pointer).empty());

    display.click({298, 198}); // bottom-right corner, over `behind`
    PumpReady();
    EXPECT_TRUE(journal.of(rounded, pointer).empty());
    const std::vector<Seen> down = journal.of(behind, {Msg::kLButtonDown});
    ASSERT_EQ(down.size(), 1u);
    // Screen 298,198 minus behind's corner 250,150 gives client 48,48.
    EXPECT_EQ(UnpackPoint(down[0].lParam), (Point{48, 48}));

    display.click({110, 110}); // inside the curve
    PumpReady();
    EXPECT_EQ(journal.count(rounded, Msg::kLButtonDown), 1u);
}

TEST_F(WindowSystemTest, CaptureTakesTheMouseWhereverThePointerIs) {
    const WindowHandle capturing = open({100, 100, 200, 200});
    const WindowHandle other = open({300, 100, 400, 200});
    PumpReady();
    journal.clear();

    // Capture is set before any click, so both clicks below go to `capturing`.
    SetCapture(capturing);
    EXPECT_EQ(GetCapture(), capturing);
    display.click({350, 150}); // over the other window
    display.click({50, 150});  // over no window
    PumpReady();
    EXPECT_TRUE(journal.of(other, {Msg::kMouseMove, Msg::kNcHitTest, Msg::kLButtonDown}).empty());
    const std::vector<Seen> downs = journal.of(capturing, {Msg::kLButtonDown, Msg::kLButtonDblClk});
    ASSERT_EQ(downs.size(), 2u);
    // Client coordinates may lie outside the client area: screen 350,150 minus 100,100 is 250,50,
    // and 50,150 gives -50,50.
    EXPECT_EQ(UnpackPoint(downs[0].lParam), (Point{250, 50}));
    EXPECT_EQ(UnpackPoint(downs[1].lParam), (Point{-50, 50}));
    EXPECT_EQ(journal.count(capturing, Msg::kLButtonUp), 2u);
    EXPECT_EQ(journal.count(capturing, Msg::kNcHitTest), 0u) << "captured input is client input";

    EXPECT_TRUE(ReleaseCapture());
    // Releasing the capture tells the capturing window once.
    EXPECT_EQ(journal.count(capturing, Msg::kCaptureChanged), 1u);
    display.click({350, 150});
    PumpReady();
    // Without the capture the same click reaches the window under the pointer.
    EXPECT_EQ(journal.count(other, Msg::kLButtonDown), 1u);
}

TEST_F(WindowSystemTest, KeysAndTypedTextGoToTheFocusedWindow) {
    const WindowHandle first = open({100, 100, 200, 200});
    const WindowHandle second = open({300, 100, 400, 200});
    PumpReady();
    // The focus moves from the last opened window to the second one before the journal is cleared.
    SetFocus(second);
    journal.clear();
    const std::initializer_list<unsigned> keys{Msg::kKeyDown, Msg::kKeyUp, Msg::kChar};
    auto keyMessages = [&](WindowHandle window) {
        std::vector<std::pair<unsigned, WParam>> found;
        for (const Seen& seen : journal.of(window, keys))
            found.emplace_back(seen.message, seen.wParam);
        return found;
    };

    display.pressKey(Key::kShift);
    // Typed text comes as one kChar per character, the two CJK characters included, without key
    // messages of its own; only the shift press and release appear as keys.
    display.typeText(L"a中文");
    PumpReady();
    // IsKeyDown follows the key state once the press has been dispatched.
    EXPECT_TRUE(IsKeyDown(Key::kShift));
    display.releaseKey(Key::kShift);
    PumpReady();
    EXPECT_FALSE(IsKeyDown(Key::kShift));
    EXPECT_EQ(keyMessages(second), (std::vector<std::pair<unsigned, WParam>>{{Msg::kKeyDown, Key::kShift},
                                                                             {Msg::kChar, L'a'},
                                                                             {Msg::kChar, L'中'},
                                                                             {Msg::kChar, L'文'},
                                                                             {Msg::kKeyUp, Key::kShift}}));
    EXPECT_TRUE(keyMessages(first).empty());

    // Moving the focus back sends later keys to `first` only.
    SetFocus(first);
    display.tapKey(Key::kReturn);
    PumpReady();
    EXPECT_EQ(keyMessages(first), (std::vector<std::pair<unsigned, WParam>>{{Msg::kKeyDown, Key::kReturn},
                                                                            {Msg::kKeyUp, Key::kReturn}}));

    // Hiding the focused window leaves no window with the keyboard.
    journal.clear();
    ShowWindow(first, Show::kHide);
    // The focus is cleared as soon as the window hides, before any pumping.
    EXPECT_EQ(GetFocus(), kNoWindow);
    display.typeText(L"x");
    PumpReady();
    EXPECT_TRUE(keyMessages(first).empty());
    EXPECT_TRUE(keyMessages(second).empty());
}

TEST_F(WindowSystemTest, ASecondPressSoonAndCloseByIsADoubleClick) {
    const WindowHandle window = open({100, 100, 300, 200});
    PumpReady();
    journal.clear();
    // Clicks, dispatches, then returns the kind of the window's latest press message.
    auto press = [&](Point point) {
        display.click(point);
        PumpReady();
        return journal.of(window, {Msg::kLButtonDown, Msg::kLButtonDblClk}).back().message;
    };

    EXPECT_EQ(press({150, 150}), Msg::kLButtonDown);
    // 20 pixels from the first press is too far for a double click.
    EXPECT_EQ(press({170, 150}), Msg::kLButtonDown) << "too far from the first press";
    // 2,2 from the previous press, and soon enough.
    EXPECT_EQ(press({172, 152}), Msg::kLButtonDblClk) << "within 4 pixels";
    EXPECT_EQ(press({172, 152}), Msg::kLButtonDown) << "a third press starts over";
    std::this_thread::sleep_for(600ms); // longer than the double-click time
    EXPECT_EQ(press({172, 152}), Msg::kLButtonDown) << "too late";
}

TEST_F(WindowSystemTest, AWindowLearnsWhenThePointerLeavesIt) {
    const WindowHandle first = open({100, 100, 200, 200});
    const WindowHandle second = open({300, 100, 400, 200});
    PumpReady();
    journal.clear();

    display.movePointer({150, 150});
    display.movePointer({160, 150});
    // Moving onto the second window gives the first its kMouseLeave after its two moves.
    display.movePointer({350, 150});
    PumpReady();
    EXPECT_EQ(journal.sequence(first, {Msg::kMouseMove, Msg::kMouseLeave}),
              (std::vector<unsigned>{Msg::kMouseMove, Msg::kMouseMove, Msg::kMouseLeave}));
    EXPECT_EQ(journal.count(second, Msg::kMouseLeave), 0u);

    // 600,600 is over no window, so the second window is left too while the first still has only
    // its one.
    display.movePointer({600, 600});
    PumpReady();
    EXPECT_EQ(journal.count(second, Msg::kMouseLeave), 1u);
    EXPECT_EQ(journal.count(first, Msg::kMouseLeave), 1u);
}

// --- Lifetime ---

TEST_F(WindowSystemTest, DestroyingAWindowDestroysTheWindowsItOwnsFirst) {
    const Rect rect{0, 0, 50, 50};
    const WindowHandle owner = open(rect);
    const WindowHandle owned = open(rect, {}, owner);
    const WindowHandle ownedByOwned = open(rect, {}, owned);
    const WindowHandle unrelated = open(rect);
    journal.clear();

    // One call ends all three owned windows, deepest first.
    EXPECT_TRUE(DestroyNativeWindow(owner));
    std::vector<std::pair<WindowHandle, unsigned>> ends;
    for (const Seen& seen : journal.all())
        if (seen.message == Msg::kDestroy || seen.message == Msg::kNcDestroy)
            ends.emplace_back(seen.window, seen.message);
    // The deepest owned window gets both messages before its owner gets its kDestroy.
    EXPECT_EQ(ends, (std::vector<std::pair<WindowHandle, unsigned>>{{ownedByOwned, Msg::kDestroy},
                                                                    {ownedByOwned, Msg::kNcDestroy},
                                                                    {owned, Msg::kDestroy},
                                                                    {owned, Msg::kNcDestroy},
                                                                    {owner, Msg::kDestroy},
                                                                    {owner, Msg::kNcDestroy}}));
    for (WindowHandle gone : {owner, owned, ownedByOwned}) {
        EXPECT_FALSE(IsWindow(gone));
        EXPECT_FALSE(PostWindowMessage(gone, Msg::kUser));
        EXPECT_EQ(journal.sequence(gone).back(), Msg::kNcDestroy) << "nothing reaches a window after its end";
    }
    // A second destroy of the same handle fails.
    EXPECT_FALSE(DestroyNativeWindow(owner));
    EXPECT_TRUE(IsWindow(unrelated));
    // Only the unrelated window remains on the display.
    EXPECT_EQ(display.stackingOrder(), std::vector<WindowHandle>{unrelated});

    // Handles are never given again: an old one stays dead when new windows come.
    const WindowHandle next = open(rect);
    for (WindowHandle gone : {owner, owned, ownedByOwned}) {
        EXPECT_NE(next, gone);
        EXPECT_FALSE(IsWindow(gone));
    }
}

TEST_F(WindowSystemTest, AProcedureRefusingCreationLeavesNoWindow) {
    const Answer refuse = [](WindowHandle, unsigned message, WParam, LParam) -> std::optional<LResult> {
        // -1 from kCreate refuses the window.
        if (message == Msg::kCreate)
            return -1;
        return std::nullopt;
    };
    EXPECT_EQ(open({0, 0, 50, 50}, refuse), kNoWindow);
    const std::vector<Seen> seen = journal.all();
    ASSERT_FALSE(seen.empty());
    // open returned kNoWindow, so the refused handle is taken from the first journal entry.
    const WindowHandle refused = seen.front().window;
    EXPECT_EQ(journal.sequence(refused),
              (std::vector<unsigned>{Msg::kCreate, Msg::kDestroy, Msg::kNcDestroy}));
    // The handle is already dead, and nothing was left on the display.
    EXPECT_FALSE(IsWindow(refused));
    EXPECT_TRUE(display.stackingOrder().empty());
}

// --- Painting and showing ---

TEST_F(WindowSystemTest, AnInvalidatedWindowGetsOnePaintOfItsDirtyAreaAndShowsItInsideItsRegion) {
    // Any value other than 0, so painted pixels differ from what the snapshot shows outside the
    // region.
    constexpr std::uint32_t kFill = 0xFF3366CC;
    std::vector<Rect> dirty;
    const WindowHandle window =
        open({100, 100, 300, 200},
             [&](WindowHandle painted, unsigned message, WParam, LParam) -> std::optional<LResult> {
                 if (message != Msg::kPaint)
                     return std::nullopt;
                 // The dirty rect from BeginPaint is recorded; the handler fills the whole client
                 // area regardless.
                 const PaintScope scope = BeginPaint(painted);
                 dirty.push_back(scope.dirty);
                 {
                     Canvas canvas(*scope.surface);
                     canvas.fillRect(GetClientRect(painted), kFill);
                 }
                 EndPaint(painted, scope);
                 return 0;
             });
    SetWindowRegion(window, WindowRegion{{200, 100}, 40, 40});
    PumpReady();
    EXPECT_EQ(dirty, std::vector<Rect>{(Rect{0, 0, 200, 100})}) << "a window paints all of itself when shown";

    InvalidateRect(window, Rect{10, 10, 30, 20});
    InvalidateRect(window, Rect{190, 90, 250, 150}); // reaches past the window: cut to it
    PumpReady();
    ASSERT_EQ(dirty.size(), 2u);
    // Both invalidations merge into one paint: their union 10,10 to 250,150, cut to the 200 by 100
    // client area, gives 10,10,200,100.
    EXPECT_EQ(dirty[1], (Rect{10, 10, 200, 100}));

    // A minimised window paints when it comes back.
    ShowWindow(window, Show::kMinimize);
    InvalidateRect(window);
    PumpReady();
    // No paint while minimised; the pending invalidation waits for the restore.
    EXPECT_EQ(dirty.size(), 2u);
    ShowWindow(window, Show::kRestore);
    PumpReady();
    EXPECT_EQ(dirty.size(), 3u);

    // The snapshot is what the display shows, with the region applied.
    const std::unique_ptr<Surface> shown = display.snapshot(window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixel(100, 50), kFill);
    EXPECT_EQ(shown->pixel(20, 20), kFill);
    // Points outside the rounded shape show 0; 4,4 is still outside the curve of the top-left
    // corner.
    for (Point corner : {Point{0, 0}, Point{199, 0}, Point{0, 99}, Point{199, 99}, Point{4, 4}})
        EXPECT_EQ(shown->pixel(corner.x, corner.y), 0u)
            << "outside the region at " << corner.x << "," << corner.y;
    EXPECT_EQ(GetWindowPixels(window)->pixel(0, 0), kFill)
        << "the region hides pixels, it does not erase them";
}

TEST_F(WindowSystemTest, AWindowIsNeverLargerThanTheLargestWindow) {
    // A height of 1000000 is cut to kMaxWindowLength while the top-left corner stays put.
    const WindowHandle window = open({10, 20, 10 + 360, 20 + 1000000});
    EXPECT_EQ(GetWindowRect(window), (Rect{10, 20, 370, 20 + kMaxWindowLength}));
    // MoveWindow keeps the same limit for the width.
    MoveWindow(window, {0, 0, 2000000, 50});
    EXPECT_EQ(GetWindowRect(window), (Rect{0, 0, kMaxWindowLength, 50}));
}

TEST_F(WindowSystemTest, ShowingMinimisedMaximisedAndRestoredTellsTheSizeKind) {
    const Rect normal{100, 100, 300, 200};
    const WindowHandle window = open(normal);
    PumpReady();
    // A maximised window's client size is expected to equal the work area.
    const Size workArea{GetWorkArea().width(), GetWorkArea().height()};
    struct Step {
        int command;
        unsigned kind;
        Size size; // not checked for a minimised window
        bool iconic;
        bool zoomed; // not checked for a minimised window
    } steps[] = {
        {Show::kMinimize, SizeKind::kMinimized, {}, true, false},
        {Show::kRestore, SizeKind::kRestored, {200, 100}, false, false},
        {Show::kMaximize, SizeKind::kMaximized, workArea, false, true},
        {Show::kMinimize, SizeKind::kMinimized, {}, true, true},
        {Show::kRestore, SizeKind::kMaximized, workArea, false, true}, // back to maximised
        {Show::kRestore, SizeKind::kRestored, {200, 100}, false, false},
    };
    // Restoring from minimised goes back to maximised when the window was maximised before, and
    // only a second restore returns to the normal 200 by 100.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "show command " << step.command << " towards kind " << step.kind);
        journal.clear();
        ShowWindow(window, step.command);
        const std::vector<Seen> sizes = journal.of(window, {Msg::kSize});
        ASSERT_EQ(sizes.size(), 1u);
        // Exactly one kSize per show command, with the kind in wParam and the new client size
        // packed into lParam.
        EXPECT_EQ(sizes[0].wParam, step.kind);
        EXPECT_EQ(IsIconic(window), step.iconic);
        EXPECT_EQ(display.isMinimised(window), step.iconic);
        if (!step.iconic) {
            EXPECT_EQ(UnpackPoint(sizes[0].lParam), (Point{step.size.width, step.size.height}));
            EXPECT_EQ(IsZoomed(window), step.zoomed);
        }
    }
    // After the final restore the window is back at its normal rect.
    EXPECT_EQ(GetWindowRect(window), normal);
}
