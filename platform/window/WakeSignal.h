#pragma once

#include <cstdint>

namespace Platform {
class DisplayBackend;
}

namespace Platform::WindowInternals {

// What a thread of the window system sleeps on between messages. Other threads raise it when they
// hand the thread something; the display's own events end the sleep too. Each system keeps its
// own kind: an eventfd polled together with the display's descriptor on Linux; an event object
// waited on together with the thread's system messages on Windows, so that a window thread also
// wakes for its system windows' input and for messages other threads send them.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread; a raise before the wait ends the next wait at once.
    void raise();
    // Sleeps until raised, the display has events, or `timeoutMilliseconds` (-1: no limit) pass.
    void wait(const DisplayBackend& display, int timeoutMilliseconds);

private:
    std::intptr_t m_Handle = -1;
};

} // namespace Platform::WindowInternals
