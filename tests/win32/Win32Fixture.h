#pragma once

#include "platform/display/win32/Win32Display.h"
#include "platform/window/WindowSystem.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The Windows display of this test program (the window system's display for the whole run), its
// windows as other programs see them, and the user's input given through the system's input queue.
namespace Win32Fixture {

Platform::Win32Display& Backend();
HWND Native(Platform::WindowHandle window);

struct Seen {
    Platform::WindowHandle window = Platform::kNoWindow;
    unsigned message = 0;
    Platform::WParam wParam = 0;
    Platform::LParam lParam = 0;
};

// A window procedure that writes down every message and answers as a plain framework window does.
// The area `captionHeight` pixels high at the top is the caption, by which the window is dragged.
class Recorder final : public Platform::WindowProcedure {
public:
    explicit Recorder(std::vector<Seen>& journal, int captionHeight = 0)
        : m_Journal(journal), m_CaptionHeight(captionHeight) {}

    Platform::LResult HandleWindowMessage(Platform::WindowHandle window, unsigned message,
                                          Platform::WParam wParam, Platform::LParam lParam) override;

private:
    std::vector<Seen>& m_Journal;
    int m_CaptionHeight;
};

// Runs this thread's messages until `done` holds; false when the deadline passes first.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds deadline = std::chrono::seconds(10));

// The user's pointer and keyboard, through SendInput. The pointer goes where the system can put it;
// where it went is ::GetCursorPos's answer.
void MovePointer(Platform::Point screenPoint);
void Button(int button, bool down);
void SendKey(WORD virtualKey, bool down);
// Each unit of the text as a key of its own (a character beyond the first plane is two).
void TypeUnits(const std::wstring& text);

Platform::Point PointerPosition();
Platform::Rect SystemRect(HWND hwnd);

} // namespace Win32Fixture
