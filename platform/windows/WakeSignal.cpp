#include "platform/window/WakeSignal.h"

#include <windows.h>

namespace Platform::WindowInternals {

namespace {

HANDLE EventOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

// An auto-reset event: the wait that it ends also resets it.
WakeSignal::WakeSignal()
    : m_Handle(reinterpret_cast<std::intptr_t>(CreateEventW(nullptr, FALSE, FALSE, nullptr))) {}

WakeSignal::~WakeSignal() {
    if (m_Handle)
        CloseHandle(EventOf(m_Handle));
}

void WakeSignal::raise() {
    SetEvent(EventOf(m_Handle));
}

// The display's events are this thread's system messages, so they need no handle of their own:
// MWMO_INPUTAVAILABLE ends the wait for input already in the queue but not yet taken too.
void WakeSignal::wait(const DisplayBackend&, int timeoutMilliseconds) {
    HANDLE event = EventOf(m_Handle);
    const DWORD timeout = timeoutMilliseconds < 0 ? INFINITE : static_cast<DWORD>(timeoutMilliseconds);
    MsgWaitForMultipleObjectsEx(1, &event, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

} // namespace Platform::WindowInternals
