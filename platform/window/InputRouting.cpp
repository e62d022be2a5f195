/*
 * Turns the display's input events into window messages for the current thread. RouteInput picks
 * the target: the capture window for pointer input, or the focus window for keys and text. It
 * updates the thread's held keys and pointer position, and handles window-state events itself.
 * Pointer events go on to RoutePointer, which tracks hover, hit-tests presses and detects double
 * clicks. While the thread has a move in progress, pointer input drives FollowPointer instead,
 * which moves or sizes the window until the left button comes up. An empty result means the event
 * was consumed or dropped.
 */
#include "platform/window/WindowState.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Platform::WindowInternals {

namespace {

// A double click needs the same window, a second press within 500 ms of the last one, and no more
// than 4 pixels of distance on each axis.
constexpr std::uint32_t kDoubleClickMilliseconds = 500;
constexpr int kDoubleClickDistance = 4;

using Kind = InputEvent::Kind;

// Only Shift and Control are reported among the held keys.
WParam MouseKeys(const ThreadState& thread) {
    WParam keys = 0;
    if (thread.keysDown.contains(Key::kShift))
        keys |= MouseKey::kShift;
    if (thread.keysDown.contains(Key::kControl))
        keys |= MouseKey::kControl;
    return keys;
}

Message Make(WindowHandle window, unsigned message, WParam wParam, LParam lParam, Point pointer) {
    return Message{window, message, wParam, lParam, NowMilliseconds(), pointer};
}

// A window the pointer left gets Msg::kMouseLeave once.
void TrackHover(ThreadState& thread, WindowHandle window) {
    // The hover window is changed before kMouseLeave is sent, so a handler of that message already
    // sees the new hover window.
    if (thread.hover == window)
        return;
    const WindowHandle left = std::exchange(thread.hover, window);
    if (left != kNoWindow)
        SendWindowMessage(left, Msg::kMouseLeave);
}

std::optional<Message> RoutePointer(ThreadState& thread, const InputEvent& event, WindowRecord& record) {
    const WindowHandle window = record.handle;
    // Example: with rect.left 100, a pointer at screen x 130 is at client x 30.
    const Point client{event.point.x - record.rect.left, event.point.y - record.rect.top};
    switch (event.kind) {
    case Kind::MouseMove:
        TrackHover(thread, window);
        return Make(window, Msg::kMouseMove, MouseKeys(thread), PackPoint(client), event.point);
    case Kind::ButtonDown: {
        const bool left = event.button == 1;
        // A press while some window has capture skips the region test, the focus change and the
        // hit test, and goes straight to client messages.
        if (thread.capture == kNoWindow) {
            // A press outside the rounded region reaches no window.
            if (record.region && !record.region->contains(client))
                return std::nullopt;
            if (GetFocus() != window && IsActivatable(record))
                SetFocus(window);
            // The hit test is sent screen coordinates. A right press outside the client area is
            // dropped, and so is any press when Own no longer finds the window after the messages
            // sent above.
            const LResult hit = SendWindowMessage(window, Msg::kNcHitTest, 0, PackPoint(event.point));
            if (hit != HitTest::kClient) {
                if (!left || !Own(window))
                    return std::nullopt;
                return Make(window, Msg::kNcLButtonDown, static_cast<WParam>(hit), PackPoint(event.point),
                            event.point);
            }
        }
        if (!left)
            return Make(window, Msg::kRButtonDown, MouseKey::kRButton | MouseKeys(thread), PackPoint(client),
                        event.point);
        const std::uint32_t now = NowMilliseconds();
        // Example: presses at (10,10) at 1000 ms and at (12,13) at 1400 ms on one window give
        // kLButtonDblClk; since lastClickWindow is then cleared, a third press at 1600 ms is a
        // plain kLButtonDown.
        const bool doubleClick = thread.lastClickWindow == window &&
                                 now - thread.lastClickTime <= kDoubleClickMilliseconds &&
                                 std::abs(event.point.x - thread.lastClickPoint.x) <= kDoubleClickDistance &&
                                 std::abs(event.point.y - thread.lastClickPoint.y) <= kDoubleClickDistance;
        // A third press starts over, as on Windows.
        thread.lastClickWindow = doubleClick ? kNoWindow : window;
        thread.lastClickTime = now;
        thread.lastClickPoint = event.point;
        return Make(window, doubleClick ? Msg::kLButtonDblClk : Msg::kLButtonDown,
                    MouseKey::kLButton | MouseKeys(thread), PackPoint(client), event.point);
    }
    case Kind::ButtonUp:
        return Make(window, event.button == 1 ? Msg::kLButtonUp : Msg::kRButtonUp, MouseKeys(thread),
                    PackPoint(client), event.point);
    case Kind::Wheel:
        // The delta goes into the high 16 bits as an unsigned 16-bit value, so -120 is stored as
        // 0xFF88; lParam holds screen coordinates, as for the Windows wheel message.
        return Make(window, Msg::kMouseWheel,
                    (static_cast<WParam>(static_cast<std::uint16_t>(event.wheelDelta)) << 16) |
                        MouseKeys(thread),
                    PackPoint(event.point), event.point);
    case Kind::PointerLeft:
        // A window that holds capture keeps its hover state when the pointer leaves it.
        if (thread.hover == window && thread.capture != window)
            TrackHover(thread, kNoWindow);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// One axis of a border being dragged: the dragged edge follows the pointer while the length stays
// within its track sizes; the other edge stays.
void SizeAxis(int& low, int& high, int travel, bool lowEdge, bool highEdge, int minLength, int maxLength) {
    // Example: low 100 and high 300, dragging the low edge by +50 with lengths 100 to 500, gives
    // low 150; a drag of +250 clamps the length to 100, giving low 200. std::clamp needs minLength
    // no greater than maxLength.
    if (lowEdge)
        low = high - std::clamp(high - (low + travel), minLength, maxLength);
    else if (highEdge)
        high = low + std::clamp(high + travel - low, minLength, maxLength);
}

// Only the edges named by move.edge change; a caption move never comes here.
Rect SizedRect(const PointerMove& move, Point pointer) {
    Rect rect = move.startRect;
    const int edge = move.edge;
    SizeAxis(rect.left, rect.right, pointer.x - move.start.x,
             edge == HitTest::kLeft || edge == HitTest::kTopLeft || edge == HitTest::kBottomLeft,
             edge == HitTest::kRight || edge == HitTest::kTopRight || edge == HitTest::kBottomRight,
             move.minSize.width, move.maxSize.width);
    SizeAxis(rect.top, rect.bottom, pointer.y - move.start.y,
             edge == HitTest::kTop || edge == HitTest::kTopLeft || edge == HitTest::kTopRight,
             edge == HitTest::kBottom || edge == HitTest::kBottomLeft || edge == HitTest::kBottomRight,
             move.minSize.height, move.maxSize.height);
    return rect;
}

// The window follows the pointer until the left button is released: moved by its caption, sized by
// a border.
std::optional<Message> FollowPointer(ThreadState& thread, const InputEvent& event) {
    // Callers call this only while thread.move is set.
    const PointerMove& move = *thread.move;
    if (event.kind == Kind::ButtonUp) {
        const WindowHandle moved = move.window;
        // The move is cleared before kExitSizeMove, so the handler of that message sees no move in
        // progress.
        thread.move.reset();
        SendWindowMessage(moved, Msg::kExitSizeMove);
        return std::nullopt;
    }
    // Presses and other pointer events during a move are swallowed.
    if (event.kind == Kind::MouseMove)
        MoveWindow(move.window,
                   move.edge == HitTest::kCaption
                       ? Offset(move.startRect, event.point.x - move.start.x, event.point.y - move.start.y)
                       : SizedRect(move, event.point));
    return std::nullopt;
}

bool IsPointer(Kind kind) {
    return kind == Kind::MouseMove || kind == Kind::ButtonDown || kind == Kind::ButtonUp ||
           kind == Kind::Wheel || kind == Kind::PointerLeft;
}

} // namespace

std::optional<Message> RouteInput(const InputEvent& event) {
    ThreadState& thread = CurrentThread();
    if (IsPointer(event.kind)) {
        thread.pointer = event.point;
        // The pointer position is recorded even for events that are later dropped; wheel events
        // still reach windows during a move.
        if (thread.move && event.kind != Kind::Wheel)
            return FollowPointer(thread, event);
    }

    WindowHandle target = event.window;
    // PointerLeft always goes to the window it names, so capture cannot redirect it.
    if (IsPointer(event.kind) && event.kind != Kind::PointerLeft && thread.capture != kNoWindow)
        target = thread.capture;
    else if ((event.kind == Kind::KeyDown || event.kind == Kind::KeyUp || event.kind == Kind::Text) &&
             thread.focus != kNoWindow)
        target = thread.focus;

    // Held keys are updated before the target is checked, so they stay correct even when the event
    // goes nowhere.
    if (event.kind == Kind::KeyDown)
        thread.keysDown.insert(event.key);
    else if (event.kind == Kind::KeyUp)
        thread.keysDown.erase(event.key);

    WindowRecord* record = Own(target);
    // A window that is being destroyed gets no input.
    if (!record || record->destroying)
        return std::nullopt;
    const Point pointer = thread.pointer;
    switch (event.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::Text:
        if (!record->enabled)
            return std::nullopt;
        if (event.kind == Kind::Text)
            return Make(target, Msg::kChar, static_cast<WParam>(event.text.empty() ? 0 : event.text[0]), 1,
                        pointer);
        return Make(target, event.kind == Kind::KeyDown ? Msg::kKeyDown : Msg::kKeyUp, event.key, 1, pointer);
    case Kind::CloseRequest:
        if (!record->enabled)
            return std::nullopt;
        // A close request becomes a close system command, so the window's handler decides whether
        // the window actually closes.
        return Make(target, Msg::kSysCommand, SysCommand::kClose, 0, pointer);
    case Kind::Minimised:
        ShowWindow(target, Show::kMinimize);
        return std::nullopt;
    case Kind::Restored:
        ShowWindow(target, Show::kRestore);
        return std::nullopt;
    case Kind::Moved: {
        const Rect rect = record->rect;
        // The offset moves the window to the new corner and keeps its size.
        MoveWindow(target, Offset(rect, event.point.x - rect.left, event.point.y - rect.top));
        return std::nullopt;
    }
    case Kind::Activated:
        // Activation by the display is ignored for a window that is not activatable.
        if (IsActivatable(*record))
            SetFocus(target);
        return std::nullopt;
    case Kind::Deactivated:
        if (thread.focus == target)
            SetFocus(kNoWindow);
        return std::nullopt;
    default:
        // Pointer input reaches only windows that are both enabled and visible.
        if (!record->enabled || !record->visible)
            return std::nullopt;
        return RoutePointer(thread, event, *record);
    }
}

} // namespace Platform::WindowInternals
