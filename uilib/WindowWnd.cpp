/*
 * Ties a native window's lifetime to a C++ object. Create passes the object as the window
 * procedure. HandleWindowMessage records the handle and forwards each message to the virtual
 * HandleMessage. After the final message it clears the handle and calls OnFinalMessage. The other
 * methods wrap platform calls on m_hWnd, and ShowModal runs its own loop through
 * CWindowManagerUI::Dispatch until the window is gone.
 */
#include "uilib/WindowWnd.h"

#include "uilib/WindowManagerUI.h"

#include <algorithm>

namespace UiLib {

CWindowWnd::~CWindowWnd() {
    // The window must not outlive the object that answers its messages.
    if (m_hWnd != Platform::kNoWindow)
        Platform::DestroyNativeWindow(m_hWnd);
}

// The class name comes from the subclass, and `parent` becomes the owner of the new window.
WindowHandle CWindowWnd::Create(WindowHandle parent, const std::wstring& name, std::uint32_t style,
                                std::uint32_t exStyle, const Platform::Rect& rect) {
    Platform::WindowOptions options;
    options.className = GetWindowClassName();
    options.title = name;
    options.style = style;
    options.exStyle = exStyle;
    options.rect = rect;
    options.owner = parent;
    return Platform::CreateNativeWindow(options, *this);
}

LResult CWindowWnd::HandleWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    // The first message (creation) arrives before Create has returned the handle.
    if (m_hWnd == Platform::kNoWindow && message != Platform::Msg::kNcDestroy)
        m_hWnd = window;
    // Every message except the final one goes straight to the subclass.
    if (message != Platform::Msg::kNcDestroy)
        return HandleMessage(message, wParam, lParam);
    // The final message is still handled with m_hWnd valid. The handle is cleared afterwards so
    // the destructor does not destroy a window that is already gone. OnFinalMessage runs last and
    // receives the old handle.
    const LResult result = HandleMessage(message, wParam, lParam);
    m_hWnd = Platform::kNoWindow;
    OnFinalMessage(window);
    return result;
}

// Anything a subclass passes on reaches the platform's default handling.
LResult CWindowWnd::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    return Platform::DefaultWindowProcedure(m_hWnd, message, wParam, lParam);
}

// Returns 0 at once when there is no valid window. The owner is disabled for the whole run, then
// enabled and focused again afterwards.
unsigned CWindowWnd::ShowModal() {
    const WindowHandle window = m_hWnd;
    if (!Platform::IsWindow(window))
        return 0;
    const WindowHandle owner = Platform::GetOwner(window);
    Platform::ShowWindow(window, Platform::Show::kNormal);
    if (owner != Platform::kNoWindow)
        Platform::EnableWindow(owner, false);
    unsigned result = 0;
    bool quit = false;
    Platform::Message message;
    // The loop ends when the window is destroyed. A close message's wParam is recorded before
    // dispatch, so the result is the code of the last close request seen; for example, Close(2)
    // gives 2.
    while (Platform::IsWindow(window)) {
        // False from WaitForMessage is treated as the quit message, and the loop is left at once.
        if (!Platform::WaitForMessage(message)) {
            quit = true;
            break;
        }
        if (message.window == window && message.message == Platform::Msg::kClose)
            result = static_cast<unsigned>(message.wParam);
        CWindowManagerUI::Dispatch(message);
    }
    if (owner != Platform::kNoWindow) {
        Platform::EnableWindow(owner, true);
        Platform::SetFocus(owner);
    }
    // The quit message belongs to the loop outside this one.
    if (quit)
        Platform::PostQuitMessage(static_cast<int>(message.wParam));
    return result;
}

// The request is posted rather than sent, so it passes through the message loop, where ShowModal
// reads its code.
void CWindowWnd::Close(unsigned code) {
    PostWindowMessage(Platform::Msg::kClose, code);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    Platform::ShowWindow(m_hWnd, show ? (takeFocus ? Platform::Show::kNormal : Platform::Show::kNoActivate)
                                      : Platform::Show::kHide);
}

// Example: with a work area of 0,0-1920,1040, no owner and a 400x300 window, left is 960-200=760
// and top is 520-150=370. The clamping keeps the window inside the work area. A window wider than
// the work area ends with its left edge at the work area's left.
void CWindowWnd::CenterWindow() {
    const Platform::Rect window = Platform::GetWindowRect(m_hWnd);
    const Platform::Rect work = Platform::GetWorkArea();
    const WindowHandle owner = Platform::GetOwner(m_hWnd);
    const Platform::Rect centre =
        owner != Platform::kNoWindow && !Platform::IsIconic(owner) ? Platform::GetWindowRect(owner) : work;
    int left = (centre.left + centre.right) / 2 - window.width() / 2;
    int top = (centre.top + centre.bottom) / 2 - window.height() / 2;
    left = std::max(work.left, std::min(left, work.right - window.width()));
    top = std::max(work.top, std::min(top, work.bottom - window.height()));
    Platform::MoveWindow(m_hWnd, {left, top, left + window.width(), top + window.height()});
}

// The top-left corner stays where it is. A negative width or height keeps that dimension of the
// current window rectangle.
void CWindowWnd::ResizeClient(int width, int height) {
    const Platform::Rect rect = Platform::GetWindowRect(m_hWnd);
    Platform::MoveWindow(m_hWnd, {rect.left, rect.top, rect.left + (width < 0 ? rect.width() : width),
                                  rect.top + (height < 0 ? rect.height() : height)});
}

LResult CWindowWnd::SendWindowMessage(unsigned message, WParam wParam, LParam lParam) {
    return Platform::SendWindowMessage(m_hWnd, message, wParam, lParam);
}

bool CWindowWnd::PostWindowMessage(unsigned message, WParam wParam, LParam lParam) {
    return Platform::PostWindowMessage(m_hWnd, message, wParam, lParam);
}

} // namespace UiLib
