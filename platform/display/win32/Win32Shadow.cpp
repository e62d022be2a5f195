#include "platform/display/win32/Win32State.h"

#include <algorithm>

namespace Platform {

namespace {

constexpr const wchar_t* kShadowClassName = L"TovaclipShadow";

// Blended by the system from its own alpha, clicked through, kept off the taskbar and never activated.
constexpr DWORD kShadowExStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

} // namespace

void Win32Display::setShadow(WindowHandle owner, const Rect& rect, const ImageView& pixels) {
    Win32Window* ownerWindow = m_Impl->find(owner);
    if (!ownerWindow || !m_Impl->registerClass(kShadowClassName, &Impl::ReceiveShadowMessage))
        return;
    Win32Shadow& shadow = m_Impl->shadows[owner];
    const int width = std::max(rect.width(), 1);
    const int height = std::max(rect.height(), 1);
    if (!shadow.hwnd) {
        // Owned: it goes with its owner (hidden, minimised, destroyed) and stays in front of it, where
        // the transparent middle lets the owner show through.
        shadow.hwnd = ::CreateWindowExW(kShadowExStyle, kShadowClassName, L"", WS_POPUP, rect.left, rect.top,
                                        width, height, ownerWindow->hwnd, nullptr, m_Impl->instance, nullptr);
        if (!shadow.hwnd)
            return;
    }
    shadow.rect = rect;
    if (pixels.pixels && pixels.width == rect.width() && pixels.height == rect.height() && !rect.isEmpty())
        UpdateLayeredPixels(shadow.hwnd, rect, pixels, 255);
    else
        ::SetWindowPos(shadow.hwnd, nullptr, rect.left, rect.top, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    if (shadow.shown && !::IsWindowVisible(shadow.hwnd))
        ::ShowWindow(shadow.hwnd, SW_SHOWNOACTIVATE);
}

void Win32Display::moveShadow(WindowHandle owner, Point topLeft) {
    auto found = m_Impl->shadows.find(owner);
    if (found == m_Impl->shadows.end() || !found->second.hwnd)
        return;
    Win32Shadow& shadow = found->second;
    shadow.rect = Offset(shadow.rect, topLeft.x - shadow.rect.left, topLeft.y - shadow.rect.top);
    ::SetWindowPos(shadow.hwnd, nullptr, topLeft.x, topLeft.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Win32Display::showShadow(WindowHandle owner, bool visible) {
    if (!m_Impl->find(owner))
        return;
    // Asked before the first pixels: the window is shown as soon as it exists.
    Win32Shadow& shadow = m_Impl->shadows[owner];
    shadow.shown = visible;
    if (shadow.hwnd)
        ::ShowWindow(shadow.hwnd, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void Win32Display::removeShadow(WindowHandle owner) {
    auto found = m_Impl->shadows.find(owner);
    if (found == m_Impl->shadows.end())
        return;
    if (found->second.hwnd)
        ::DestroyWindow(found->second.hwnd);
    m_Impl->shadows.erase(found);
}

HWND__* Win32Display::shadowWindow(WindowHandle owner) const {
    auto found = m_Impl->shadows.find(owner);
    return found == m_Impl->shadows.end() ? nullptr : found->second.hwnd;
}

} // namespace Platform
