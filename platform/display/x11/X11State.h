#pragma once

// Inside the X11 display: the connection, the atoms and the per-window records shared by its parts.

#include "platform/display/x11/X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct X11Window {
    WindowHandle handle = kNoWindow;
    Window xid = 0;
    // What the X window is made with, for making it again of another visual.
    std::wstring className;
    WindowHandle owner = kNoWindow;
    std::wstring title;
    std::optional<WindowRegion> region;
    std::vector<long> icon; // the _NET_WM_ICON property, empty for none
    Cursor cursor = Cursor::Arrow;
    bool activatable = true;
    std::uint8_t opacity = 255;
    bool argb = false; // of the 32-bit visual: its pixels' alpha shows what lies below
    XIC inputContext = nullptr;
    Rect rect;               // as last asked for or reported, screen coordinates
    bool mapped = false;     // shown by us
    bool minimised = false;  // iconified (by us or by the window manager)
    long wmState = 0;        // the window manager's last WM_STATE (0 withdrawn, 1 normal, 3 iconic)
    long awaitedWmState = 0; // the state our own last request will bring, until it is seen
    bool framed = false;     // inside a window manager's frame rather than directly on the root
    // Places our own move requests asked for, oldest first, until the answer to the last one is seen.
    std::vector<Point> askedPlaces;
    // Shared-memory picture of the window's size for presenting; none when the server is remote.
    XImage* shmImage = nullptr;
    XShmSegmentInfo shmInfo{};
};

// A window's shadow: an override-redirect window of the 32-bit visual, kept below its owner.
struct X11Shadow {
    Window xid = 0;
    Rect rect;
    bool shown = false;
};

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, wmChangeState, wmTransientFor;
    Atom netWmName, utf8String, netWmIcon, netWmPid, netActiveWindow, netWorkArea, netWmMoveResize;
    Atom netSupported, netSupportingWmCheck, netWmWindowType, netWmWindowTypeNormal, netWmWindowTypeDialog;
    Atom motifWmHints, clipboard, targets, clipboardProperty, windowMessage, compositingManager;
    Atom netWmWindowOpacity;
};

struct X11Display::Impl {
    ::Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Atoms atoms{};
    bool shm = false;
    XIM inputMethod = nullptr;
    ::Cursor cursors[3] = {0, 0, 0};
    Window helper = 0; // owns the clipboard selection
    std::optional<std::wstring> clipboard;
    std::map<WindowHandle, X11Window> windows;
    std::map<WindowHandle, X11Shadow> shadows;
    Visual* argbVisual = nullptr; // none when the server has no 32-bit visual
    Colormap argbColormap = 0;
    // The window that should have the keyboard; a window manager may map it only later.
    WindowHandle focus = kNoWindow;

    X11Window* find(WindowHandle window);
    // Creates the X window of the record (of the 32-bit visual when `argb`) with every property the
    // record says.
    void makeNative(X11Window& window);
    void applyRegion(const X11Window& window);
    void applyOpacity(const X11Window& window);
    void applyInputHint(const X11Window& window);
    X11Window* findNative(Window xid);
    bool wmSupports(Atom feature) const;
    void sendToRoot(Window window, Atom type, long a, long b, long c, long d, long e);
    void releaseShm(X11Window& window);
    // Tells the window manager where the window is to be placed: its current rectangle.
    void setPlacementHints(const X11Window& window);
    // Asks the server (or the window manager) to put the window where its rectangle says.
    void requestPlace(X11Window& window);
    void present(X11Window& window, const Surface& pixels, const Rect& dirty);
    // Puts the shadow right below its owner's top-level window (the window manager's frame if any).
    void stackBelowOwner(const X11Shadow& shadow, const X11Window& owner);
    // Gives the window the keyboard when the server can (it must be viewable).
    void focusNow(X11Window& window);
    void handleEvent(XEvent& event);
    void handleKey(X11Window& window, XKeyEvent& event);
    void answerSelectionRequest(const XSelectionRequestEvent& request);
};

} // namespace Platform
