#pragma once

// Inside the Windows display: the per-window records and the state its parts share.

#include "platform/display/win32/Win32Display.h"

#include <windows.h>

#include <map>
#include <set>
#include <string>

namespace Platform {

struct Win32Window {
    Win32Display::Impl* display = nullptr;
    WindowHandle handle = kNoWindow;
    HWND hwnd = nullptr;
    Rect rect; // as last placed by us or reported by the system, screen coordinates
    Cursor cursor = Cursor::Arrow;
    // Inside one of our own calls that moves, sizes or minimises the window: what the system reports
    // meanwhile is the answer to it, not the user's doing.
    bool placing = false;
    bool minimised = false;
    bool trackingLeave = false; // the system tells us once when the pointer leaves
    wchar_t highSurrogate = 0;  // the first half of a typed character whose second half is to come
    HICON icon = nullptr;
    WindowBlend blend;
};

// Hands premultiplied pixels (the byte order of a 32-bit BGRA bitmap) to a layered window, which the
// system blends over whatever lies below at `opacity`, placed at `rect` (of the pixels' size).
void UpdateLayeredPixels(HWND hwnd, const Rect& rect, const ImageView& pixels, BYTE opacity);

// A window's shadow: a layered window owned by the window, blended by the system from its pixels.
struct Win32Shadow {
    HWND hwnd = nullptr;
    Rect rect;
    bool shown = false;
};

struct Win32Display::Impl {
    HINSTANCE instance = nullptr;
    std::set<std::wstring> classes; // registered by us, unregistered when the display goes
    HCURSOR cursors[3] = {nullptr, nullptr, nullptr};
    HWND clipboardOwner = nullptr; // a message-only window: the clipboard is opened for a window
    std::map<WindowHandle, Win32Window> windows;
    std::map<WindowHandle, Win32Shadow> shadows;
    WindowHandle focus = kNoWindow; // the window that should have the keyboard once it is shown
    // The capture the window system asked for; the one a held button takes is ours alone.
    HWND requestedCapture = nullptr;
    unsigned heldButtons = 0; // MK_LBUTTON | MK_RBUTTON while pressed in one of our windows

    Win32Window* find(WindowHandle window);
    Win32Window* findNative(HWND hwnd);
    // Registers the window class once; false when the system refuses it.
    bool registerClass(const std::wstring& name, WNDPROC procedure);
    // Copies `area` (window coordinates) of the pixels onto the window.
    void draw(HDC dc, const Surface& pixels, const Rect& area) const;
    void focusNow(Win32Window& window);

    static LRESULT CALLBACK ReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ReceiveShadowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    void handlePointer(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    void handleCharacter(Win32Window& window, wchar_t unit);
    void handlePlacement(Win32Window& window, const WINDOWPOS& place);
};

} // namespace Platform
