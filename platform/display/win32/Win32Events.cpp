#include "platform/display/win32/Win32State.h"

#include "platform/window/WindowSystem.h"

#include <windowsx.h>

namespace Platform {

namespace {

using Kind = InputEvent::Kind;

InputEvent Input(Kind kind, const Win32Window& window, Point point = {}) {
    InputEvent event;
    event.kind = kind;
    event.window = window.handle;
    event.point = point;
    return event;
}

unsigned ButtonBit(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? MK_LBUTTON : MK_RBUTTON;
}

} // namespace

LRESULT CALLBACK Win32Display::Impl::ReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->hwnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY)
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (!window || message == WM_NCDESTROY)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return window->display->handleMessage(*window, message, wParam, lParam);
}

// Nothing reaches the shadow: clicks fall through to what lies below and it never takes the keyboard.
LRESULT CALLBACK Win32Display::Impl::ReceiveShadowMessage(HWND hwnd, UINT message, WPARAM wParam,
                                                          LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT Win32Display::Impl::handleMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = window.hwnd;
    // Messages other programs send to the window, numbered as the program's own.
    if (message >= WM_USER) {
        PostWindowMessage(window.handle, message, static_cast<WParam>(wParam), static_cast<LParam>(lParam));
        return 0;
    }
    switch (message) {
    case WM_NCHITTEST:
        // The window system asks the window itself which part is the caption.
        return HTCLIENT;
    case WM_ERASEBKGND:
        return 1; // every pixel is painted from the window's own
    case WM_PAINT: {
        // The system lost those pixels; the window's own copy is still good.
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd, &paint);
        if (const Surface* pixels = GetWindowPixels(window.handle))
            draw(dc, *pixels,
                 {paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom});
        ::EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) != HTCLIENT)
            break;
        ::SetCursor(cursors[static_cast<int>(window.cursor)]);
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        handlePointer(window, message, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Taken by another program (or by the system): our buttons are no longer followed.
        if (!findNative(reinterpret_cast<HWND>(lParam)))
            heldButtons = 0;
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // A "packet" key carries typed text, which follows as characters.
        if (wParam != VK_PACKET) {
            InputEvent key = Input(message == WM_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, window);
            key.key = static_cast<unsigned>(wParam);
            DeliverInput(key);
        }
        return 0;
    case WM_CHAR:
        // The input method's committed text arrives here too: the system's default handling of its
        // result turns it into characters.
        handleCharacter(window, static_cast<wchar_t>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // Alt alone and Alt+Space would open the system menu in a loop of the system's own, whose
        // "move" holds this thread as dragging would.
        if ((wParam & 0xFFF0) == SC_KEYMENU || (wParam & 0xFFF0) == SC_MOVE || (wParam & 0xFFF0) == SC_SIZE)
            return 0;
        break;
    case WM_CLOSE:
        DeliverInput(Input(Kind::CloseRequest, window));
        return 0;
    case WM_ACTIVATE:
        DeliverInput(Input(LOWORD(wParam) == WA_INACTIVE ? Kind::Deactivated : Kind::Activated, window));
        break; // the default handling gives the activated window the keyboard
    case WM_WINDOWPOSCHANGED:
        handlePlacement(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        break; // the default handling sends WM_SIZE, which tells minimising and restoring
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED && !window.minimised) {
            window.minimised = true;
            DeliverInput(Input(Kind::Minimised, window));
        } else if (wParam != SIZE_MINIMIZED && window.minimised) {
            window.minimised = false;
            DeliverInput(Input(Kind::Restored, window));
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Display::Impl::handlePlacement(Win32Window& window, const WINDOWPOS& place) {
    // Our own moves, and the system's parking of a minimised window, are not the user's.
    if (window.placing || (place.flags & SWP_NOMOVE) || ::IsIconic(window.hwnd))
        return;
    const Point topLeft{place.x, place.y};
    if (topLeft == Point{window.rect.left, window.rect.top})
        return;
    window.rect = Offset(window.rect, topLeft.x - window.rect.left, topLeft.y - window.rect.top);
    DeliverInput(Input(Kind::Moved, window, topLeft));
}

void Win32Display::Impl::handlePointer(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = window.hwnd;
    // The wheel's position is on the screen already; the others' in the window.
    POINT pointer{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_MOUSELEAVE)
        ::GetCursorPos(&pointer);
    else if (message != WM_MOUSEWHEEL)
        ::ClientToScreen(hwnd, &pointer);
    InputEvent event = Input(Kind::MouseMove, window, {pointer.x, pointer.y});
    switch (message) {
    case WM_MOUSEMOVE:
        if (!window.trackingLeave) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
            window.trackingLeave = ::TrackMouseEvent(&track) != FALSE;
        }
        break;
    case WM_MOUSELEAVE:
        window.trackingLeave = false;
        event.kind = Kind::PointerLeft;
        break;
    case WM_MOUSEWHEEL:
        event.kind = Kind::Wheel;
        event.wheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        event.kind = Kind::ButtonDown;
        event.button = message == WM_LBUTTONDOWN ? 1 : 3;
        // The window a button went down in keeps the pointer until the last button is released, as
        // on X: a press that drags the window or a slider goes on outside it.
        heldButtons |= ButtonBit(message);
        if (!::GetCapture())
            ::SetCapture(hwnd);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        event.kind = Kind::ButtonUp;
        event.button = message == WM_LBUTTONUP ? 1 : 3;
        heldButtons &= ~ButtonBit(message);
        if (heldButtons == 0 && ::GetCapture() == hwnd && requestedCapture != hwnd)
            ::ReleaseCapture();
        break;
    default:
        break;
    }
    DeliverInput(event);
}

void Win32Display::Impl::handleCharacter(Win32Window& window, wchar_t unit) {
    // A character beyond the first plane comes in two halves; it goes on whole or not at all.
    if (IS_HIGH_SURROGATE(unit)) {
        window.highSurrogate = unit;
        return;
    }
    std::wstring text;
    if (IS_LOW_SURROGATE(unit)) {
        if (window.highSurrogate)
            text = {window.highSurrogate, unit};
    } else if (unit >= 32 && unit != 127) { // control characters are keys, not text
        text.assign(1, unit);
    }
    window.highSurrogate = 0;
    if (text.empty())
        return;
    InputEvent typed = Input(Kind::Text, window);
    typed.text = text;
    DeliverInput(typed);
}

} // namespace Platform
