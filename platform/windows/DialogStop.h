#pragma once

#include <windows.h>

#include <mutex>

namespace Platform {

// Ends a dialog that one thread shows from another thread. The dialog's thread says when the
// dialog's window is up and when it is gone; a stop asked for at any moment, even before the window
// exists, closes the dialog as its close box would (as cancelled).
class DialogStop {
public:
    // The dialog's thread: its window is up. A stop asked for already closes it now.
    void windowShown(HWND window);
    // The dialog's thread: the dialog is over.
    void windowGone();

    // Any thread.
    void request();
    bool requested() const;

private:
    mutable std::mutex m_Lock;
    HWND m_Window = nullptr;
    bool m_Requested = false;
};

} // namespace Platform
