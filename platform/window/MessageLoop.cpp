/*
 * Runs each thread's message queue in the order Windows uses: posted messages, then routed input,
 * then quit, then paint for dirty windows, then due timers. Paint and timer messages are not
 * stored but built from window and timer state when nothing else is waiting. WaitForMessageWithin
 * loops, dispatching display events and waiting on the thread queue until the next timer or the
 * caller's deadline. TakeReadyMessage tries once without waiting and never takes quit. The time of
 * each taken message is kept for GetMessageTime.
 */
#include "platform/window/WindowState.h"

#include <algorithm>

namespace Platform {

using namespace WindowInternals;

namespace {

// Windows are checked in the order of thread.windows. Nothing here clears the dirty area, so
// kPaint comes back each time until that area is emptied.
std::optional<Message> TakePaint(ThreadState& thread) {
    for (WindowHandle window : thread.windows) {
        const WindowRecord* record = Own(window);
        if (record && record->visible && !record->minimised && !record->dirty.isEmpty())
            return Message{window, Msg::kPaint, 0, 0, NowMilliseconds(), thread.pointer};
    }
    return std::nullopt;
}

std::optional<Message> TakeTimer(ThreadState& thread) {
    const Clock::time_point now = Clock::now();
    for (auto& [key, timer] : thread.timers) {
        // The next due time counts from now, not from the old due time, so a late timer fires once
        // instead of catching up. Example: a 100 ms timer seen 350 ms late is next due 100 ms from
        // now.
        if (timer.due <= now) {
            timer.due = now + timer.period;
            return Message{key.window, Msg::kTimer, key.id, 0, NowMilliseconds(), thread.pointer};
        }
    }
    return std::nullopt;
}

int MillisecondsToNextTimer(const ThreadState& thread) {
    if (thread.timers.empty())
        return -1;
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [key, timer] : thread.timers)
        next = std::min(next, timer.due);
    // Rounding up keeps the wait from ending just before a timer is due; for example, 0.2 ms left
    // gives 1. The result is capped at 60 s.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 60000));
}

// The next message in Windows' order: posted, input, quit, paint, timers. `quit` receives the exit
// code when the quit message is next (and is taken only when `takeQuit`).
std::optional<Message> NextMessage(ThreadState& thread, std::optional<int>& quit, bool takeQuit) {
    if (std::optional<Message> posted = thread.queue->takePosted())
        return posted;
    // Input that routes to no message is consumed, and the loop takes the next event.
    while (std::optional<InputEvent> input = thread.queue->takeInput()) {
        if (std::optional<Message> routed = RouteInput(*input))
            return routed;
    }
    if (takeQuit) {
        quit = thread.queue->takeQuit();
        if (quit)
            return std::nullopt;
    }
    if (std::optional<Message> paint = TakePaint(thread))
        return paint;
    return TakeTimer(thread);
}

void Taken(ThreadState& thread, Message& message) {
    // Messages built by this file already carry a time; any message with time 0 is given the
    // current time.
    if (message.time == 0)
        message.time = NowMilliseconds();
    thread.messageTime = message.time;
}

} // namespace

bool PostWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    std::shared_ptr<ThreadQueue> queue = QueueOf(window);
    // Returns false for a window that has no queue; posted messages carry no pointer position.
    if (!queue)
        return false;
    queue->post(Message{window, message, wParam, lParam, NowMilliseconds(), {}});
    return true;
}

void PostQuitMessage(int exitCode) {
    CurrentThread().queue->postQuit(exitCode);
}

MessageWait WaitForMessageWithin(Message& message, std::optional<unsigned> milliseconds) {
    ThreadState& thread = CurrentThread();
    DisplayBackend& display = Display();
    const std::optional<Clock::time_point> deadline =
        milliseconds ? std::optional(Clock::now() + std::chrono::milliseconds(*milliseconds)) : std::nullopt;
    while (true) {
        std::optional<int> quit;
        if (std::optional<Message> next = NextMessage(thread, quit, true)) {
            message = *next;
            Taken(thread, message);
            return MessageWait::Taken;
        }
        if (quit) {
            message = Message{kNoWindow, Msg::kQuit, static_cast<WParam>(*quit), 0, NowMilliseconds(), {}};
            thread.messageTime = message.time;
            return MessageWait::Quit;
        }
        int wait = MillisecondsToNextTimer(thread);
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            // The deadline is checked only after one try, so a zero timeout still takes a message
            // that is ready.
            if (left <= 0)
                return MessageWait::TimedOut;
            // Example: a timer due in 30 ms with 100 ms left waits 30; with no timers it waits the
            // full 100.
            wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
        }
        // The display may hold events it has already read: they become input before any wait, and
        // the wait ends at once when they did.
        display.dispatchEvents();
        thread.queue->wait(display, wait);
    }
}

bool WaitForMessage(Message& message) {
    return WaitForMessageWithin(message, std::nullopt) == MessageWait::Taken;
}

bool TakeReadyMessage(Message& message) {
    ThreadState& thread = CurrentThread();
    // Events the display has already read are dispatched first, so they count as ready.
    Display().dispatchEvents();
    std::optional<int> quit;
    std::optional<Message> next = NextMessage(thread, quit, false);
    if (!next)
        return false;
    message = *next;
    Taken(thread, message);
    return true;
}

LResult DeliverMessage(const Message& message) {
    // A quit message has no window and gives 0.
    if (message.window == kNoWindow)
        return 0;
    return SendWindowMessage(message.window, message.message, message.wParam, message.lParam);
}

std::uint32_t GetMessageTime() {
    return CurrentThread().messageTime;
}

bool SetTimer(WindowHandle window, std::uintptr_t id, unsigned milliseconds) {
    if (!Own(window))
        return false;
    // A period of 0 ms becomes 1 ms; setting the same window and id again replaces the timer and
    // restarts it.
    const auto period = std::chrono::milliseconds(std::max(milliseconds, 1u));
    CurrentThread().timers[TimerKey{window, id}] = Timer{period, Clock::now() + period};
    return true;
}

bool KillTimer(WindowHandle window, std::uintptr_t id) {
    // Returns false when there was no such timer.
    return CurrentThread().timers.erase(TimerKey{window, id}) > 0;
}

} // namespace Platform
