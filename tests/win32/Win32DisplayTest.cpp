// The Windows display on a real window system (Wine on an X server, with and without a window
// manager): what other programs see of the windows, and the user's input reaching the window system.
#include "tests/win32/Win32Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

using namespace Platform;
using namespace Win32Fixture;

namespace Platform {
void PrintTo(const Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}
} // namespace Platform

// Windows of the test's thread; the fixture owns their procedures, so a window always goes before its
// procedure, also when a test stops early.
class Win32DisplayTest : public testing::Test {
protected:
    void TearDown() override {
        for (auto window = m_Windows.rbegin(); window != m_Windows.rend(); ++window)
            DestroyNativeWindow(*window);
    }

    WindowHandle create(const std::wstring& className, const Rect& rect, WindowHandle owner = kNoWindow,
                        int captionHeight = 0) {
        m_Procedures.push_back(std::make_unique<Recorder>(journal, captionHeight));
        WindowOptions options;
        options.className = className;
        options.title = L"测试 " + className;
        options.rect = rect;
        options.owner = owner;
        const WindowHandle window = CreateNativeWindow(options, *m_Procedures.back());
        m_Windows.push_back(window);
        return window;
    }

    // Shows the window with the keyboard, as the installer shows its main window, and waits until the
    // system has made it the window the user works with.
    WindowHandle showActive(const std::wstring& className, const Rect& rect, int captionHeight = 0) {
        const WindowHandle window = create(className, rect, kNoWindow, captionHeight);
        ShowWindow(window, Show::kNormal);
        EXPECT_TRUE(PumpUntil(
            [&] { return ::GetForegroundWindow() == Native(window) && ::GetFocus() == Native(window); }));
        return window;
    }

    // The window's messages among `wanted`, in the order they came.
    std::vector<Seen> seen(WindowHandle window, std::initializer_list<unsigned> wanted) const {
        std::vector<Seen> found;
        for (const Seen& each : journal)
            if (each.window == window &&
                std::find(wanted.begin(), wanted.end(), each.message) != wanted.end())
                found.push_back(each);
        return found;
    }
    bool received(WindowHandle window, unsigned message) const { return !seen(window, {message}).empty(); }

    std::vector<Seen> journal;

private:
    std::vector<std::unique_ptr<Recorder>> m_Procedures;
    std::vector<WindowHandle> m_Windows;
};

TEST_F(Win32DisplayTest, OtherProgramsFindWindowsByClassNameWithOwnerAndTaskbarButton) {
    const WindowHandle main = create(L"MainWnd", {100, 100, 500, 400});
    const WindowHandle message = create(L"MessageBox1Wnd", {150, 150, 350, 250}, main);
    ShowWindow(main, Show::kNormal);
    ShowWindow(message, Show::kNoActivate);

    ASSERT_NE(Native(main), nullptr);
    EXPECT_EQ(::FindWindowW(L"MainWnd", nullptr), Native(main));
    EXPECT_EQ(::FindWindowW(L"MessageBox1Wnd", nullptr), Native(message));
    EXPECT_EQ(::FindWindowW(L"MainWnd", L"测试 MainWnd"), Native(main));
    // Only the window of its own has a taskbar button; the owned one goes with its owner.
    EXPECT_EQ(::GetWindow(Native(message), GW_OWNER), Native(main));
    EXPECT_EQ(::GetWindow(Native(main), GW_OWNER), nullptr);
    EXPECT_TRUE(::GetWindowLongW(Native(main), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(::GetWindowLongW(Native(message), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(SystemRect(Native(message)), GetWindowRect(message));

    // Other programs' dialogs name their owner by this text.
    char expected[32];
    std::snprintf(expected, sizeof expected, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(Native(main))));
    EXPECT_EQ(ExternalWindowId(main), expected);

    DestroyNativeWindow(main);
    EXPECT_EQ(::FindWindowW(L"MainWnd", nullptr), nullptr);
    EXPECT_EQ(::FindWindowW(L"MessageBox1Wnd", nullptr), nullptr);
}

TEST_F(Win32DisplayTest, RegionIsTheOutlineOfTheWindowSystem) {
    const WindowHandle window = create(L"RegionWnd", {40, 40, 240, 160});
    const struct {
        Size size;
        int ellipseWidth, ellipseHeight;
    } outlines[] = {
        {{200, 120}, 20, 20},   // the installer's rounded corners
        {{200, 120}, 7, 31},    // odd and unequal radii
        {{200, 120}, 400, 400}, // an ellipse filling the window
        {{120, 60}, 0, 0},      // a plain rectangle smaller than the window
    };
    for (const auto& outline : outlines) {
        const WindowRegion region{outline.size, outline.ellipseWidth, outline.ellipseHeight};
        SetWindowRegion(window, region);
        HRGN held = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(Native(window), held), ERROR);
        int wrong = 0;
        for (int y = -1; y <= 121; ++y)
            for (int x = -1; x <= 201; ++x)
                wrong += (::PtInRegion(held, x, y) != FALSE) != region.contains({x, y});
        ::DeleteObject(held);
        EXPECT_EQ(wrong, 0) << outline.size.width << "x" << outline.size.height << " ellipse "
                            << outline.ellipseWidth << "x" << outline.ellipseHeight;
    }

    SetWindowRegion(window, std::nullopt);
    HRGN held = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(Native(window), held), ERROR) << "the whole rectangle again";
    ::DeleteObject(held);
}

TEST_F(Win32DisplayTest, WindowShowsItsPixelsAndPaintsThemAgainWhenTheSystemLostThem) {
    const WindowHandle window = create(L"PaintWnd", {100, 100, 220, 180});
    ShowWindow(window, Show::kNoActivate);
    // Every pixel tells where it belongs: red its column, green its row.
    const PaintScope paint = BeginPaint(window);
    auto* pixels = reinterpret_cast<std::uint32_t*>(paint.surface->data());
    for (int y = 0; y < paint.surface->height(); ++y)
        for (int x = 0; x < paint.surface->width(); ++x)
            pixels[y * paint.surface->width() + x] = 0xFF000040u | (x << 16) | (y << 8);
    paint.surface->markDirty();
    EndPaint(window, paint);

    const HWND hwnd = Native(window);
    auto shown = [hwnd] {
        HDC dc = ::GetDC(hwnd);
        int wrong = 0;
        for (const POINT& at : {POINT{0, 0}, POINT{119, 0}, POINT{0, 79}, POINT{119, 79}, POINT{37, 51}})
            wrong += ::GetPixel(dc, at.x, at.y) != RGB(at.x, at.y, 0x40);
        ::ReleaseDC(hwnd, dc);
        return wrong == 0;
    };
    EXPECT_TRUE(PumpUntil(shown));

    // Drawn over by someone else, then given back to the window to paint.
    HDC dc = ::GetDC(hwnd);
    const RECT whole{0, 0, 120, 80};
    ::FillRect(dc, &whole, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ReleaseDC(hwnd, dc);
    ::InvalidateRect(hwnd, nullptr, FALSE);
    EXPECT_TRUE(PumpUntil(shown));
}

TEST_F(Win32DisplayTest, ClicksReachTheWindowAndAPressFollowsThePointerOutside) {
    const WindowHandle window = showActive(L"ClickWnd", {200, 200, 400, 300});
    MovePointer({300, 250});
    Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return received(window, Msg::kLButtonDown); }));
    const Point pressedAt = PointerPosition();
    EXPECT_EQ(UnpackPoint(seen(window, {Msg::kLButtonDown}).front().lParam),
              ScreenToClient(window, pressedAt));

    // Released far outside: the window that had the press still gets the move and the release.
    MovePointer({600, 700});
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return received(window, Msg::kLButtonUp); }));
    const Point releasedAt = ScreenToClient(window, PointerPosition());
    EXPECT_GT(releasedAt.x, 200);
    EXPECT_EQ(UnpackPoint(seen(window, {Msg::kLButtonUp}).back().lParam), releasedAt);
    EXPECT_EQ(::GetCapture(), nullptr) << "the press's capture ends with it";

    // The right button and the wheel, back over the window; the pointer leaving is told once.
    journal.clear();
    MovePointer({250, 220});
    Button(3, true);
    Button(3, false);
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    ::SendInput(1, &wheel, sizeof wheel);
    MovePointer({900, 900});
    ASSERT_TRUE(PumpUntil([&] { return received(window, Msg::kMouseLeave); }));
    const std::vector<Seen> buttons = seen(window, {Msg::kRButtonDown, Msg::kRButtonUp, Msg::kMouseWheel});
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].message, Msg::kRButtonDown);
    EXPECT_EQ(buttons[1].message, Msg::kRButtonUp);
    EXPECT_EQ(static_cast<std::int16_t>(buttons[2].wParam >> 16), -WHEEL_DELTA);
}

TEST_F(Win32DisplayTest, KeysAndCharactersReachTheFocusedWindow) {
    const WindowHandle window = showActive(L"KeyWnd", {200, 200, 400, 300});
    SendKey('A', true);
    SendKey('A', false);
    SendKey(VK_RETURN, true);
    SendKey(VK_RETURN, false);
    TypeUnits(L"中\U0001F600"); // the second is two units: one character, sent as two keys
    SendKey(VK_ESCAPE, true);
    ASSERT_TRUE(PumpUntil([&] {
        return received(window, Msg::kKeyDown) && seen(window, {Msg::kKeyDown}).back().wParam == VK_ESCAPE;
    }));

    std::vector<std::pair<unsigned, WParam>> typed;
    for (const Seen& each : seen(window, {Msg::kKeyDown, Msg::kKeyUp, Msg::kChar}))
        typed.emplace_back(each.message, each.wParam);
    const std::vector<std::pair<unsigned, WParam>> expected = {
        {Msg::kKeyDown, 'A'},     {Msg::kChar, L'a'},   {Msg::kKeyUp, 'A'},   {Msg::kKeyDown, VK_RETURN},
        {Msg::kKeyUp, VK_RETURN}, // a control character is a key, not text
        {Msg::kChar, 0x4E2D},     {Msg::kChar, 0xD83D}, {Msg::kChar, 0xDE00}, {Msg::kKeyDown, VK_ESCAPE},
    };
    EXPECT_EQ(typed, expected);
    SendKey(VK_ESCAPE, false);
    EXPECT_TRUE(PumpUntil([&] { return !IsKeyDown(VK_ESCAPE); })) << "Escape stays down for the next test";
}

TEST_F(Win32DisplayTest, DraggingTheCaptionMovesTheWindowWithThePointer) {
    const WindowHandle window = showActive(L"DragWnd", {300, 300, 500, 400}, 30);
    const Rect before = GetWindowRect(window);
    MovePointer({before.left + 50, before.top + 10});
    Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return received(window, Msg::kNcLButtonDown); }));
    const Point start = PointerPosition();
    // In steps, as a hand moves: each step a move the window system makes, none of them to be
    // reported back to it as the desktop's.
    for (int step = 1; step <= 4; ++step)
        MovePointer({start.x + 30 * step, start.y + 20 * step});
    const Point end = PointerPosition();
    ASSERT_TRUE(PumpUntil([&] {
        return GetWindowRect(window) == Offset(before, end.x - start.x, end.y - start.y);
    })) << "the window is at "
        << GetWindowRect(window).left << ", " << GetWindowRect(window).top;
    // The thread is not held in a loop of the system's while the button is down: its timers go on.
    journal.clear();
    SetTimer(window, 1, 10);
    EXPECT_TRUE(PumpUntil([&] { return received(window, Msg::kTimer); }));
    KillTimer(window, 1);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return received(window, Msg::kExitSizeMove); }));

    const Rect moved = Offset(before, end.x - start.x, end.y - start.y);
    EXPECT_EQ(GetWindowRect(window), moved);
    EXPECT_EQ(SystemRect(Native(window)), moved);
    EXPECT_FALSE(received(window, Msg::kLButtonUp)) << "the press on the caption is not a click";
}

TEST_F(Win32DisplayTest, TheDesktopMovesMinimisesRestoresActivatesAndCloses) {
    const WindowHandle window = showActive(L"DesktopWnd", {200, 200, 400, 300});
    const WindowHandle other = create(L"OtherWnd", {500, 500, 600, 600});
    ShowWindow(other, Show::kNoActivate);

    // Moved by the desktop (as a window manager or the keyboard would): the window system follows.
    ::SetWindowPos(Native(window), nullptr, 250, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(window) == Rect{250, 260, 450, 360}; }));

    ::PostMessageW(Native(window), WM_SYSCOMMAND, SC_MINIMIZE, 0); // as the taskbar button does
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window); }));
    ::PostMessageW(Native(window), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window); }));
    EXPECT_EQ(GetWindowRect(window), (Rect{250, 260, 450, 360})) << "restored where it was";

    // The window system's own minimise is the same to the system.
    ShowWindow(window, Show::kMinimize);
    EXPECT_TRUE(::IsIconic(Native(window)));
    ShowWindow(window, Show::kRestore);
    EXPECT_FALSE(::IsIconic(Native(window)));
    EXPECT_TRUE(IsWindowVisible(window));

    // Activated by the desktop (as a click on a taskbar button): the window system's focus follows. A
    // window manager may take the activation back soon after; what counts is that it arrived.
    journal.clear();
    ::SetForegroundWindow(Native(other));
    EXPECT_TRUE(PumpUntil([&] { return received(other, Msg::kSetFocus); }));
    ::SetForegroundWindow(Native(window));
    EXPECT_TRUE(PumpUntil([&] { return received(window, Msg::kSetFocus); }));

    ::PostMessageW(Native(window), WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<Seen> commands = seen(window, {Msg::kSysCommand});
        return !commands.empty() && (commands.back().wParam & 0xFFF0) == SysCommand::kClose;
    }));
}

TEST_F(Win32DisplayTest, MessagesOtherProgramsSendArePosted) {
    const WindowHandle window = create(L"MainWnd", {100, 100, 300, 200});
    const HWND found = ::FindWindowW(L"MainWnd", nullptr);
    ASSERT_EQ(found, Native(window));
    ::PostMessageW(found, WM_USER + 200, 7, 9);
    // Sent from another thread, the call waits until this thread takes it from its system queue.
    std::thread sender([found] {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(found, WM_USER + 201, 8, -1, SMTO_NORMAL, 20000, &answer);
    });
    const bool arrived = PumpUntil([&] { return received(window, Msg::kUser + 201); });
    sender.join();
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(PumpUntil([&] { return received(window, Msg::kUser + 200); }));
    const Seen posted = seen(window, {Msg::kUser + 200}).front();
    const Seen sent = seen(window, {Msg::kUser + 201}).front();
    EXPECT_EQ(posted.wParam, 7u);
    EXPECT_EQ(posted.lParam, 9);
    EXPECT_EQ(sent.wParam, 8u);
    EXPECT_EQ(sent.lParam, -1);
}

TEST_F(Win32DisplayTest, ClipboardTextRoundTripsThroughTheSystem) {
    const std::wstring text = L"安装到 C:\\Program Files (x86)\\Tovaclip \U0001F600";
    SetClipboardText(text);
    EXPECT_EQ(GetClipboardText(), text);

    // Another program's text, as it puts it there.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const std::wstring theirs = L"D:\\软件";
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (theirs.size() + 1) * sizeof(wchar_t));
    std::copy(theirs.c_str(), theirs.c_str() + theirs.size() + 1,
              static_cast<wchar_t*>(::GlobalLock(memory)));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    EXPECT_EQ(GetClipboardText(), theirs);

    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_EQ(GetClipboardText(), std::nullopt);
}

TEST_F(Win32DisplayTest, ShadowIsAnOwnedLayeredWindowThatTakesNoInput) {
    const WindowHandle window = showActive(L"ShadowWnd", {200, 200, 400, 300});
    ASSERT_TRUE(ShadowsSupported());
    // Opaque everywhere, over the window too: a click on the window must still reach the window.
    const Rect shadowRect{190, 190, 420, 320};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(shadowRect.width()) * shadowRect.height(),
                                      0xFF000000);
    SetWindowShadow(window, shadowRect, {pixels.data(), shadowRect.width(), shadowRect.height()});
    ShowWindowShadow(window, true);
    const HWND shadow = Backend().shadowWindow(window);
    ASSERT_NE(shadow, nullptr);

    const LONG exStyle = ::GetWindowLongW(shadow, GWL_EXSTYLE);
    for (LONG bit :
         std::initializer_list<LONG>{WS_EX_LAYERED, WS_EX_TRANSPARENT, WS_EX_TOOLWINDOW, WS_EX_NOACTIVATE})
        EXPECT_TRUE(exStyle & bit) << std::hex << bit;
    EXPECT_EQ(::GetWindow(shadow, GW_OWNER), Native(window));
    EXPECT_TRUE(::IsWindowVisible(shadow));
    EXPECT_EQ(SystemRect(shadow), shadowRect);
    EXPECT_EQ(::GetForegroundWindow(), Native(window)) << "showing the shadow activates nothing";

    MovePointer({300, 250});
    Button(1, true);
    Button(1, false);
    EXPECT_TRUE(PumpUntil([&] { return received(window, Msg::kLButtonUp); }));

    MoveWindowShadow(window, {250, 240});
    EXPECT_EQ(SystemRect(shadow), Offset(shadowRect, 60, 50));
    ShowWindowShadow(window, false);
    EXPECT_FALSE(::IsWindowVisible(shadow));
    RemoveWindowShadow(window);
    EXPECT_FALSE(::IsWindow(shadow));
}

TEST_F(Win32DisplayTest, IconHasTheWindowsPixelsWithStraightAlpha) {
    const WindowHandle window = create(L"IconWnd", {100, 100, 200, 200});
    // Premultiplied: opaque red, half-transparent green, and a transparent pixel.
    const std::uint32_t premultiplied[] = {0xFFFF0000u, 0x80008000u, 0x00000000u};
    SetWindowIcon(window, {premultiplied, 3, 1});

    const auto icon = reinterpret_cast<HICON>(::SendMessageW(Native(window), WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO parts{};
    ASSERT_TRUE(::GetIconInfo(icon, &parts));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::uint32_t straight[3] = {};
    HDC dc = ::GetDC(nullptr);
    EXPECT_EQ(::GetDIBits(dc, parts.hbmColor, 0, 1, straight, &info, DIB_RGB_COLORS), 1);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(parts.hbmColor);
    ::DeleteObject(parts.hbmMask);
    EXPECT_EQ(straight[0], 0xFFFF0000u);
    EXPECT_EQ(straight[1], 0x8000FF00u);
    EXPECT_EQ(straight[2] >> 24, 0u);
}

TEST_F(Win32DisplayTest, BlendAndNoActivateAreTheSystemsLayeredAndNoActivateStyles) {
    const WindowHandle window = create(L"BlendWnd", {100, 100, 300, 200});
    ShowWindow(window, Show::kNoActivate);
    auto exStyle = [&] { return ::GetWindowLongW(Native(window), GWL_EXSTYLE); };

    SetWindowBlend(window, {128, false});
    EXPECT_TRUE(exStyle() & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(Native(window), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_TRUE(flags & LWA_ALPHA);

    // Per-pixel alpha: the pixels go to the system with their alpha, all of them at each paint.
    SetWindowBlend(window, {200, true});
    EXPECT_TRUE(exStyle() & WS_EX_LAYERED);
    const PaintScope paint = BeginPaint(window);
    ASSERT_NE(paint.surface, nullptr);
    Canvas(*paint.surface).fillRect({0, 0, 200, 100}, 0x80800000);
    EndPaint(window, paint);
    EXPECT_TRUE(::IsWindowVisible(Native(window)));
    EXPECT_EQ(SystemRect(Native(window)), (Rect{100, 100, 300, 200}));

    SetWindowBlend(window, {});
    EXPECT_FALSE(exStyle() & WS_EX_LAYERED);

    SetWindowExStyle(window, ExStyle::kNoActivate);
    EXPECT_TRUE(exStyle() & WS_EX_NOACTIVATE);
    SetWindowExStyle(window, 0);
    EXPECT_FALSE(exStyle() & WS_EX_NOACTIVATE);
}
