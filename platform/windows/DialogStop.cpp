#include "platform/windows/DialogStop.h"

namespace Platform {

namespace {

// Posted rather than sent: the dialog's thread closes it in its own loop, and the asking thread
// does not wait for a thread that may be waiting for it.
void closeDialog(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
}

} // namespace

void DialogStop::windowShown(HWND window) {
    std::lock_guard lock(m_Lock);
    m_Window = window;
    if (m_Requested)
        closeDialog(window);
}

void DialogStop::windowGone() {
    std::lock_guard lock(m_Lock);
    m_Window = nullptr;
}

void DialogStop::request() {
    std::lock_guard lock(m_Lock);
    m_Requested = true;
    if (m_Window)
        closeDialog(m_Window);
}

bool DialogStop::requested() const {
    std::lock_guard lock(m_Lock);
    return m_Requested;
}

} // namespace Platform
