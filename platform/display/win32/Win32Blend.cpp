#include "platform/display/win32/Win32State.h"

#include <cstring>

namespace Platform {

void UpdateLayeredPixels(HWND hwnd, const Rect& rect, const ImageView& pixels, BYTE opacity) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return;
    std::memcpy(bits, pixels.pixels, static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    POINT place{rect.left, rect.top};
    SIZE size{pixels.width, pixels.height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(hwnd, nullptr, &place, &size, memory, &origin, 0, &blend, ULW_ALPHA);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
}

void Win32Display::setActivatable(WindowHandle window, bool activatable) {
    Win32Window* found = m_Impl->find(window);
    if (!found)
        return;
    // The system then activates it neither when it is clicked nor when it is shown.
    const LONG_PTR exStyle = ::GetWindowLongPtrW(found->hwnd, GWL_EXSTYLE);
    ::SetWindowLongPtrW(found->hwnd, GWL_EXSTYLE,
                        activatable ? exStyle & ~WS_EX_NOACTIVATE : exStyle | WS_EX_NOACTIVATE);
}

void Win32Display::setBlend(WindowHandle window, const WindowBlend& blend) {
    Win32Window* found = m_Impl->find(window);
    if (!found)
        return;
    found->blend = blend;
    // A layered window is either blended at one opacity or handed its pixels with their alpha, and
    // keeps the way it was first given until it stops being layered: it stops first.
    const LONG_PTR exStyle = ::GetWindowLongPtrW(found->hwnd, GWL_EXSTYLE) & ~WS_EX_LAYERED;
    ::SetWindowLongPtrW(found->hwnd, GWL_EXSTYLE, exStyle);
    if (!blend.perPixelAlpha && blend.opacity == 255)
        return;
    ::SetWindowLongPtrW(found->hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    // Per-pixel alpha shows with the next pixels presented, which the window system sends at once.
    if (!blend.perPixelAlpha)
        ::SetLayeredWindowAttributes(found->hwnd, 0, blend.opacity, LWA_ALPHA);
}

} // namespace Platform
