/*
 * Sets up the Windows display for the whole test run through a global gtest environment, and gives
 * tests ways to press real keys and move the real pointer, to run this thread's messages until a
 * condition holds, and to read the cursor and window rectangles as the system reports them. The
 * environment opens the Win32 display, keeps a non-owning pointer to it and hands ownership to the
 * platform. At teardown a headless display takes its place and the pointer is cleared, so Backend
 * and Native may only be called while tests run. Recorder logs each message into a vector the
 * caller owns, and answers hit tests and close commands itself.
 */
#include "tests/win32/Win32Fixture.h"

#include "platform/display/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Win32Fixture {

namespace {

// Non-owning pointer to the open display; it is null before SetUp and after TearDown.
Platform::Win32Display*& Current() {
    static Platform::Win32Display* backend = nullptr;
    return backend;
}

// The display for the whole program, as the installer has it.
class Environment : public testing::Environment {
public:
    void SetUp() override {
        // The raw pointer is taken before the move, because the unique_ptr is empty once
        // SetDisplayBackend owns the display.
        auto backend = Platform::Win32Display::Open();
        Current() = backend.get();
        Platform::SetDisplayBackend(std::move(backend));
    }
    void TearDown() override {
        // The headless display replaces the Win32 one before the pointer is cleared, so the
        // platform always has some backend.
        Platform::SetDisplayBackend(std::make_unique<Platform::HeadlessDisplay>());
        Current() = nullptr;
    }
};

// Registered during static initialisation, so the environment exists before any test runs; gtest
// owns the object from here on.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new Environment);

// Sends one event per call and ignores how many events the system accepted.
void Send(INPUT input) {
    ::SendInput(1, &input, sizeof input);
}

// Absolute pointer positions are given in 65536ths of the screen.
LONG Normalised(int value, int length) {
    // The value is widened before multiplying, since 32768 * 65536 already overflows an int, and
    // the division rounds up. For example, x = 1 on a 1920-wide screen gives (65536 + 1919) / 1920
    // = 35 rather than the truncated 34.
    return static_cast<LONG>((static_cast<long long>(value) * 65536 + length - 1) / length);
}

} // namespace

// Dereferences without a check, so a call outside a running test follows a null pointer.
Platform::Win32Display& Backend() {
    return *Current();
}

HWND Native(Platform::WindowHandle window) {
    return Backend().nativeWindow(window);
}

Platform::LResult Recorder::HandleWindowMessage(Platform::WindowHandle window, unsigned message,
                                                Platform::WParam wParam, Platform::LParam lParam) {
    // Every message is logged before anything else, including the hit tests and closes answered
    // below.
    m_Journal.push_back({window, message, wParam, lParam});
    if (message == Platform::Msg::kNcHitTest) {
        // lParam carries a screen point. Once converted to client coordinates, a point at client y
        // 12 with a caption height of 30 counts as caption, so the system drags the window by it.
        const Platform::Point inside = Platform::ScreenToClient(window, Platform::UnpackPoint(lParam));
        return inside.y < m_CaptionHeight ? Platform::HitTest::kCaption : Platform::HitTest::kClient;
    }
    // A close the user asks for is only written down: the test decides when its windows go.
    if (message == Platform::Msg::kSysCommand && (wParam & 0xFFF0) == Platform::SysCommand::kClose)
        return 0;
    return Platform::DefaultWindowProcedure(window, message, wParam, lParam);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    using Clock = std::chrono::steady_clock;
    // A single absolute end time is fixed up front, so the time spent running messages counts
    // against the deadline too.
    const Clock::time_point end = Clock::now() + deadline;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return false;
        // The system's own state (the foreground, a window's place) may change without a message to
        // this thread: the condition is looked at again now and then.
        Platform::Message message;
        // Each wait is capped at 50 ms so the condition is tested again even when no message
        // comes. With 30 ms left, the wait is 30 ms.
        const auto wait = static_cast<unsigned>(std::min<long long>(left, 50));
        if (Platform::WaitForMessageWithin(message, wait) == Platform::MessageWait::Taken)
            Platform::DeliverMessage(message);
    }
    return true;
}

void MovePointer(Platform::Point screenPoint) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute coordinates are scaled against the primary screen's size from GetSystemMetrics.
    input.mi.dx = Normalised(screenPoint.x, ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalised(screenPoint.y, ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
}

void Button(int button, bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // 1 means the left button, and any other value means the right button.
    if (button == 1)
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    else
        input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    Send(input);
}

void SendKey(WORD virtualKey, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // A press sends no flags and a release sends KEYEVENTF_KEYUP.
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    Send(input);
}

void TypeUnits(const std::wstring& text) {
    for (wchar_t unit : text)
        for (bool down : {true, false}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the UTF-16 unit goes in wScan and wVk stays 0. Each unit is
            // pressed and then released before the next one.
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
            Send(input);
        }
}

Platform::Point PointerPosition() {
    // Zero-initialised, so if GetCursorPos fails the result is 0,0.
    POINT pointer{};
    ::GetCursorPos(&pointer);
    return {pointer.x, pointer.y};
}

Platform::Rect SystemRect(HWND hwnd) {
    // GetWindowRect gives screen coordinates for the whole window, frame included; if it fails the
    // rectangle stays all zero.
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace Win32Fixture
