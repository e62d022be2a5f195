#include "platform/display/win32/Win32State.h"

#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Platform {

namespace {

// The class of windows created without a name of their own.
constexpr const wchar_t* kDefaultClassName = L"Tovaclip";

// The cursor numbers mean the same for both character widths; only the macros' type differs.
HCURSOR SystemCursor(LPCSTR id) {
    return ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id));
}

// One rectangle per run of inside pixels on each row; a row with the same runs as the row above
// extends that row's rectangles downwards, so the straight middle of a rounded outline is one band.
HRGN RegionOf(const WindowRegion& region, int width, int height) {
    std::vector<RECT> rectangles;
    std::size_t bandStart = 0; // the first rectangle of the previous row's band
    std::vector<RECT> row;
    for (int y = 0; y < height; ++y) {
        row.clear();
        int x = 0;
        while (x < width) {
            while (x < width && !region.contains({x, y}))
                ++x;
            const int start = x;
            while (x < width && region.contains({x, y}))
                ++x;
            if (x > start)
                row.push_back({start, y, x, y + 1});
        }
        const bool sameRuns =
            y > 0 && row.size() == rectangles.size() - bandStart &&
            std::equal(row.begin(), row.end(), rectangles.begin() + static_cast<std::ptrdiff_t>(bandStart),
                       [y](const RECT& a, const RECT& b) {
                           return a.left == b.left && a.right == b.right && b.bottom == y;
                       });
        if (sameRuns && !row.empty()) {
            for (std::size_t i = bandStart; i < rectangles.size(); ++i)
                rectangles[i].bottom = y + 1;
            continue;
        }
        bandStart = rectangles.size();
        rectangles.insert(rectangles.end(), row.begin(), row.end());
    }
    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rectangles.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(rectangles.size());
    header->nRgnSize = static_cast<DWORD>(rectangles.size() * sizeof(RECT));
    header->rcBound = {0, 0, width, height};
    std::copy(rectangles.begin(), rectangles.end(),
              reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                             reinterpret_cast<RGNDATA*>(data.data()));
}

// A 32-bit top-down DIB section of the icon's size with straight alpha, as icons take it.
HBITMAP IconColours(const ImageView& icon) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = icon.width;
    header.bV5Height = -icon.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                        &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < icon.width * icon.height; ++i)
        pixels[i] = StraightAlpha(icon.pixels[i]);
    return bitmap;
}

} // namespace

Win32Window* Win32Display::Impl::find(WindowHandle window) {
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

Win32Window* Win32Display::Impl::findNative(HWND hwnd) {
    for (auto& [handle, window] : windows)
        if (window.hwnd == hwnd)
            return &window;
    return nullptr;
}

bool Win32Display::Impl::registerClass(const std::wstring& name, WNDPROC procedure) {
    if (classes.contains(name))
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // No CS_DBLCLKS: the window system tells double clicks from single ones itself.
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name.c_str();
    if (!::RegisterClassExW(&windowClass))
        return false;
    classes.insert(name);
    return true;
}

void Win32Display::Impl::draw(HDC dc, const Surface& pixels, const Rect& area) const {
    const Rect inside = Intersect(area, {0, 0, pixels.width(), pixels.height()});
    if (inside.isEmpty())
        return;
    // The rows of the area alone, as a top-down bitmap of the surface's width: no question arises of
    // which end a source row is counted from.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width();
    info.bmiHeader.biHeight = -inside.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint8_t* rows = pixels.data() + static_cast<std::size_t>(inside.top) * pixels.stride();
    ::SetDIBitsToDevice(dc, inside.left, inside.top, static_cast<DWORD>(inside.width()),
                        static_cast<DWORD>(inside.height()), inside.left, 0, 0,
                        static_cast<UINT>(inside.height()), rows, &info, DIB_RGB_COLORS);
}

std::unique_ptr<Win32Display> Win32Display::Open() {
    auto impl = std::make_unique<Impl>();
    impl->instance = ::GetModuleHandleW(nullptr);
    impl->cursors[static_cast<int>(Cursor::Arrow)] = SystemCursor(IDC_ARROW);
    impl->cursors[static_cast<int>(Cursor::Hand)] = SystemCursor(IDC_HAND);
    impl->cursors[static_cast<int>(Cursor::Text)] = SystemCursor(IDC_IBEAM);
    impl->clipboardOwner =
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, impl->instance, nullptr);
    return std::unique_ptr<Win32Display>(new Win32Display(std::move(impl)));
}

Win32Display::Win32Display(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

Win32Display::~Win32Display() {
    for (auto& [owner, shadow] : m_Impl->shadows)
        ::DestroyWindow(shadow.hwnd);
    // Owned windows first: destroying an owner takes its owned windows with it.
    for (auto found = m_Impl->windows.rbegin(); found != m_Impl->windows.rend(); ++found) {
        if (::IsWindow(found->second.hwnd))
            ::DestroyWindow(found->second.hwnd);
        if (found->second.icon)
            ::DestroyIcon(found->second.icon);
    }
    if (m_Impl->clipboardOwner)
        ::DestroyWindow(m_Impl->clipboardOwner);
    for (const std::wstring& name : m_Impl->classes)
        ::UnregisterClassW(name.c_str(), m_Impl->instance);
}

HWND__* Win32Display::nativeWindow(WindowHandle window) const {
    const Win32Window* found = m_Impl->find(window);
    return found ? found->hwnd : nullptr;
}

Size Win32Display::screenSize() const {
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

Rect Win32Display::workArea() const {
    RECT area{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return {area.left, area.top, area.right, area.bottom};
}

void Win32Display::createWindow(WindowHandle window, const std::wstring& className, const Rect& rect,
                                WindowHandle owner, const std::wstring& title) {
    const std::wstring name = className.empty() ? kDefaultClassName : className;
    if (!m_Impl->registerClass(name, &Impl::ReceiveMessage))
        return;
    const Win32Window* ownerWindow = m_Impl->find(owner);
    // A window of its own gets a taskbar button; an owned one (a tip, a message) goes with its owner.
    const DWORD exStyle = ownerWindow ? 0 : WS_EX_APPWINDOW;
    // The system menu and the minimise box let the taskbar button minimise and restore the window; a
    // popup has neither frame nor caption, so nothing of them is drawn.
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    Win32Window& record = m_Impl->windows[window];
    record.display = m_Impl.get();
    record.handle = window;
    record.rect = rect;
    record.placing = true;
    // The record reaches the window procedure with the first message (WM_NCCREATE).
    const HWND hwnd =
        ::CreateWindowExW(exStyle, name.c_str(), title.c_str(), style, rect.left, rect.top,
                          std::max(rect.width(), 1), std::max(rect.height(), 1),
                          ownerWindow ? ownerWindow->hwnd : nullptr, nullptr, m_Impl->instance, &record);
    if (!hwnd) {
        m_Impl->windows.erase(window);
        return;
    }
    record.hwnd = hwnd;
    record.placing = false;
}

void Win32Display::destroyWindow(WindowHandle window) {
    removeShadow(window);
    Win32Window* found = m_Impl->find(window);
    if (!found)
        return;
    if (m_Impl->focus == window)
        m_Impl->focus = kNoWindow;
    if (m_Impl->requestedCapture == found->hwnd)
        m_Impl->requestedCapture = nullptr;
    ::DestroyWindow(found->hwnd);
    if (found->icon)
        ::DestroyIcon(found->icon);
    m_Impl->windows.erase(window);
}

void Win32Display::showWindow(WindowHandle window, bool visible) {
    Win32Window* found = m_Impl->find(window);
    if (!found || (::IsWindowVisible(found->hwnd) != FALSE) == visible)
        return;
    // Never activated here: the window system gives the keyboard where it wants it (setFocus).
    ::ShowWindow(found->hwnd, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (visible && m_Impl->focus == window)
        m_Impl->focusNow(*found);
}

void Win32Display::moveWindow(WindowHandle window, const Rect& rect) {
    Win32Window* found = m_Impl->find(window);
    if (!found || found->rect == rect)
        return;
    found->rect = rect;
    found->placing = true;
    ::SetWindowPos(found->hwnd, nullptr, rect.left, rect.top, std::max(rect.width(), 1),
                   std::max(rect.height(), 1), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    found->placing = false;
}

void Win32Display::setRegion(WindowHandle window, const std::optional<WindowRegion>& region) {
    Win32Window* found = m_Impl->find(window);
    if (!found)
        return;
    HRGN outline = nullptr;
    if (region)
        outline = RegionOf(*region, std::min(region->size.width, found->rect.width()),
                           std::min(region->size.height, found->rect.height()));
    // The system owns the region from here on and frees it.
    if (!::SetWindowRgn(found->hwnd, outline, TRUE) && outline)
        ::DeleteObject(outline);
}

void Win32Display::setTitle(WindowHandle window, const std::wstring& title) {
    if (Win32Window* found = m_Impl->find(window))
        ::SetWindowTextW(found->hwnd, title.c_str());
}

void Win32Display::setIcon(WindowHandle window, const ImageView& icon) {
    Win32Window* found = m_Impl->find(window);
    if (!found || !icon.pixels || icon.width <= 0 || icon.height <= 0)
        return;
    HBITMAP colours = IconColours(icon);
    // Every pixel's alpha says where the icon is; the mask is only there because an icon needs one.
    HBITMAP mask = ::CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
    ICONINFO parts{};
    parts.fIcon = TRUE;
    parts.hbmColor = colours;
    parts.hbmMask = mask;
    HICON created = colours && mask ? ::CreateIconIndirect(&parts) : nullptr;
    if (colours)
        ::DeleteObject(colours);
    if (mask)
        ::DeleteObject(mask);
    if (!created)
        return;
    // The system draws the large icon scaled down where it wants a small one.
    ::SendMessageW(found->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(created));
    ::SendMessageW(found->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(created));
    if (found->icon)
        ::DestroyIcon(found->icon);
    found->icon = created;
}

void Win32Display::setCursor(WindowHandle window, Cursor cursor) {
    Win32Window* found = m_Impl->find(window);
    if (!found)
        return;
    found->cursor = cursor;
    // The system asks again (WM_SETCURSOR) only when the pointer moves; the window under it changes
    // its cursor now.
    POINT pointer{};
    if (::GetCapture() == found->hwnd ||
        (::GetCursorPos(&pointer) && ::WindowFromPoint(pointer) == found->hwnd))
        ::SetCursor(m_Impl->cursors[static_cast<int>(cursor)]);
}

// A disabled window takes no input from the system either: a click on an owner while its modal window
// runs goes to neither.
void Win32Display::setEnabled(WindowHandle window, bool enabled) {
    if (Win32Window* found = m_Impl->find(window))
        ::EnableWindow(found->hwnd, enabled ? TRUE : FALSE);
}

void Win32Display::minimise(WindowHandle window) {
    Win32Window* found = m_Impl->find(window);
    if (!found || found->minimised)
        return;
    found->minimised = true;
    found->placing = true;
    ::ShowWindow(found->hwnd, SW_MINIMIZE);
    found->placing = false;
}

void Win32Display::restore(WindowHandle window) {
    Win32Window* found = m_Impl->find(window);
    if (!found || !found->minimised)
        return;
    found->minimised = false;
    found->placing = true;
    ::ShowWindow(found->hwnd, SW_RESTORE);
    found->placing = false;
}

// The system may refuse the foreground to a program the user is not working with; the taskbar button
// then flashes instead.
void Win32Display::bringToFront(WindowHandle window) {
    Win32Window* found = m_Impl->find(window);
    if (!found || !::IsWindowVisible(found->hwnd))
        return;
    ::SetWindowPos(found->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetForegroundWindow(found->hwnd);
}

void Win32Display::setCapture(WindowHandle window, bool captured) {
    Win32Window* found = m_Impl->find(window);
    if (!found)
        return;
    if (captured) {
        m_Impl->requestedCapture = found->hwnd;
        ::SetCapture(found->hwnd);
        return;
    }
    if (m_Impl->requestedCapture == found->hwnd)
        m_Impl->requestedCapture = nullptr;
    // A button still held keeps the pointer with the window until it is released.
    if (m_Impl->heldButtons == 0 && ::GetCapture() == found->hwnd)
        ::ReleaseCapture();
}

void Win32Display::setFocus(WindowHandle window) {
    m_Impl->focus = window;
    if (Win32Window* found = m_Impl->find(window))
        m_Impl->focusNow(*found);
}

void Win32Display::Impl::focusNow(Win32Window& window) {
    if (!::IsWindowVisible(window.hwnd) || ::IsIconic(window.hwnd) || ::GetFocus() == window.hwnd)
        return;
    // Within the program that has the foreground the keyboard moves freely; a program in the
    // background asks for the foreground first (granted at its start, else its button flashes).
    DWORD process = 0;
    ::GetWindowThreadProcessId(::GetForegroundWindow(), &process);
    if (process != ::GetCurrentProcessId())
        ::SetForegroundWindow(window.hwnd);
    ::SetFocus(window.hwnd);
}

void Win32Display::present(WindowHandle window, const Surface& pixels, const Rect& dirty) {
    Win32Window* found = m_Impl->find(window);
    if (!found || !::IsWindowVisible(found->hwnd))
        return;
    // A window with per-pixel alpha is shown only through the system's blending, all of it at once.
    if (found->blend.perPixelAlpha) {
        UpdateLayeredPixels(found->hwnd, found->rect, pixels.view(), found->blend.opacity);
        return;
    }
    HDC dc = ::GetDC(found->hwnd);
    if (!dc)
        return;
    m_Impl->draw(dc, pixels, dirty);
    ::ReleaseDC(found->hwnd, dc);
}

std::string Win32Display::externalWindowId(WindowHandle window) const {
    const Win32Window* found = m_Impl->find(window);
    if (!found)
        return {};
    char text[2 + 2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(found->hwnd)));
    return text;
}

void Win32Display::dispatchEvents() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace Platform
