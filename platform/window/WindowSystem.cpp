/*
 * Carries out the window calls on top of the registry and the chosen display backend: each call
 * finds the calling thread's record with Own, changes the record, tells the display and then sends
 * the procedure the matching message. A procedure may destroy its window while handling any sent
 * message, so methods that send more than once look the record up again in between. Painting works
 * through the record's dirty rectangle: InvalidateRect grows it, BeginPaint takes and clears it,
 * and EndPaint presents it. DeliverInput is the one entry for backends on other threads, turning
 * display input into queued events for the window's thread.
 */
#include "platform/window/WindowSystem.h"

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/WindowState.h"

#include <algorithm>
#include <utility>

namespace Platform {

using namespace WindowInternals;

namespace {

// Replacing the backend destroys the one held before.
std::unique_ptr<DisplayBackend>& Backend() {
    static std::unique_ptr<DisplayBackend> backend;
    return backend;
}

LParam PackSize(Size size) {
    // A size travels packed like a point, width in place of x and height in place of y.
    return PackPoint({size.width, size.height});
}

void SendSize(WindowRecord& record, unsigned kind) {
    // The client area is the whole window, so kSize carries the window rectangle's size.
    SendWindowMessage(record.handle, Msg::kSize, kind, PackSize({record.rect.width(), record.rect.height()}));
}

} // namespace

void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend) {
    Backend() = std::move(backend);
}

DisplayBackend& Display() {
    std::unique_ptr<DisplayBackend>& backend = Backend();
    // Created on first use when no backend was set.
    if (!backend)
        backend = std::make_unique<HeadlessDisplay>();
    return *backend;
}

namespace {
Rect WithinMaxWindowSize(const Rect& rect) {
    // The top-left stays; width and height are cut, so {0, 0, 20000, 100} becomes {0, 0, 16384,
    // 100}.
    return {rect.left, rect.top, rect.left + std::min(rect.width(), kMaxWindowLength),
            rect.top + std::min(rect.height(), kMaxWindowLength)};
}
} // namespace

WindowHandle CreateNativeWindow(const WindowOptions& asked, WindowProcedure& procedure) {
    WindowOptions options = asked;
    // Clamped first so the record, the surface and the display all receive the same rectangle.
    options.rect = WithinMaxWindowSize(asked.rect);
    auto record = std::make_unique<WindowRecord>();
    record->handle = NewHandle();
    record->procedure = &procedure;
    // Sharing the thread's queue is what makes Own accept this window on this thread alone.
    record->queue = CurrentThread().queue;
    record->options = options;
    record->rect = options.rect;
    // The surface has at least one pixel each way even for an empty rectangle, and the whole
    // client area starts dirty so the first paint draws all of it.
    record->pixels =
        std::make_unique<Surface>(std::max(options.rect.width(), 1), std::max(options.rect.height(), 1));
    record->dirty = {0, 0, options.rect.width(), options.rect.height()};
    const WindowHandle window = record->handle;
    // Registered before the display and kCreate hear of it, so Own finds the record while the
    // procedure handles kCreate.
    RegisterWindow(std::move(record));
    CurrentThread().windows.push_back(window);
    Display().createWindow(window, options.className, options.rect, options.owner, options.title);
    if (options.exStyle & ExStyle::kNoActivate)
        Display().setActivatable(window, false);

    // IsWindow catches a procedure that destroyed its own window during kCreate.
    if (SendWindowMessage(window, Msg::kCreate) == -1 || !IsWindow(window)) {
        DestroyNativeWindow(window);
        return kNoWindow;
    }
    if (WindowRecord* created = Own(window)) {
        // The first kMove and kSize report where the window starts, as if it had just been moved
        // there.
        SendWindowMessage(window, Msg::kMove, 0, PackPoint({created->rect.left, created->rect.top}));
        SendSize(*created, SizeKind::kRestored);
    }
    if (options.style & Style::kVisible)
        ShowWindow(window, Show::kNormal);
    return window;
}

bool DestroyNativeWindow(WindowHandle window) {
    WindowRecord* record = Own(window);
    // The destroying flag makes a nested call, from a handler or through an owner chain, return
    // false instead of tearing down twice.
    if (!record || record->destroying)
        return false;
    record->destroying = true;
    ThreadState& thread = CurrentThread();
    // Iterates a copy, since each recursive destruction erases its handle from thread.windows.
    for (WindowHandle owned : std::vector<WindowHandle>(thread.windows)) {
        const WindowRecord* other = Own(owned);
        if (other && other->options.owner == window)
            DestroyNativeWindow(owned);
    }
    if (record->visible)
        ShowWindow(window, Show::kHide);
    if (thread.capture == window)
        ReleaseCapture();
    if (thread.focus == window)
        thread.focus = kNoWindow;
    if (thread.hover == window)
        thread.hover = kNoWindow;
    if (thread.move && thread.move->window == window)
        thread.move.reset();
    // Dropping the window's timers keeps kTimer from arriving for a vanished handle.
    std::erase_if(thread.timers, [window](const auto& timer) { return timer.first.window == window; });

    // The record is still registered here, but destroying is set, so IsWindow already reports
    // false inside the kDestroy handler.
    record->procedure->HandleWindowMessage(window, Msg::kDestroy, 0, 0);
    Display().removeShadow(window);
    Display().destroyWindow(window);
    // Once unregistered, Own fails for the handle, so calls the kNcDestroy handler makes on it do
    // nothing; gone keeps the record alive until this returns.
    std::unique_ptr<WindowRecord> gone = UnregisterWindow(window);
    std::erase(thread.windows, window);
    // The procedure may end its own life here: nothing touches it afterwards.
    gone->procedure->HandleWindowMessage(window, Msg::kNcDestroy, 0, 0);
    return true;
}

bool IsWindow(WindowHandle window) {
    // Works from any thread because QueueOf does not check ownership.
    return QueueOf(window) != nullptr;
}

LResult SendWindowMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    WindowRecord* record = Own(window);
    // Unknown windows and windows of other threads answer 0 without a call.
    if (!record)
        return 0;
    return record->procedure->HandleWindowMessage(window, message, wParam, lParam);
}

bool ShowWindow(WindowHandle window, int command) {
    WindowRecord* record = Own(window);
    if (!record)
        return false;
    const bool wasVisible = record->visible;
    DisplayBackend& display = Display();
    switch (command) {
    case Show::kHide:
        // Hiding a hidden window sends nothing and skips the steps below.
        if (!record->visible)
            return false;
        record->visible = false;
        display.showWindow(window, false);
        // A hidden window gives up the keyboard.
        if (CurrentThread().focus == window)
            SetFocus(kNoWindow);
        SendWindowMessage(window, Msg::kShowWindow, 0, 0);
        return wasVisible;
    case Show::kMinimize:
    case Show::kMinimized:
        // Minimising a hidden window shows it first.
        if (!record->visible) {
            record->visible = true;
            display.showWindow(window, true);
        }
        if (!record->minimised) {
            record->minimised = true;
            display.minimise(window);
            SendWindowMessage(window, Msg::kSize, SizeKind::kMinimized, 0);
        }
        // Returns before the shared steps below, which would un-minimise the window again.
        return wasVisible;
    case Show::kMaximize:
        if (!record->maximised) {
            // The rectangle is saved before the move so kRestore can bring it back, and maximised
            // is set first so MoveWindow's kSize reports kMaximized.
            record->restoreRect = record->rect;
            record->maximised = true;
            const MinMaxInfo info = AskMinMaxInfo(window);
            MoveWindow(window,
                       {info.maxPosition.x, info.maxPosition.y, info.maxPosition.x + info.maxSize.width,
                        info.maxPosition.y + info.maxSize.height});
        }
        break;
    case Show::kRestore:
        // A minimised window that was maximised keeps maximised here; the steps below restore it,
        // and kSize then says kMaximized.
        if (record->maximised && !record->minimised) {
            record->maximised = false;
            MoveWindow(window, record->restoreRect);
        }
        break;
    default:
        break;
    }
    // A procedure may end its window while it handles what was sent: look the record up again.
    if (record = Own(window); record && record->minimised) {
        // Every command but hide and minimise gets here, so any of them brings a minimised window
        // back.
        record->minimised = false;
        display.restore(window);
        SendSize(*record, record->maximised ? SizeKind::kMaximized : SizeKind::kRestored);
    }
    // A newly shown window is marked dirty in full for its next paint.
    if (record = Own(window); record && !record->visible) {
        record->visible = true;
        display.showWindow(window, true);
        SendWindowMessage(window, Msg::kShowWindow, 1, 0);
        InvalidateRect(window);
    }
    // Focus follows unless the command is kNoActivate or the window is disabled or has the
    // kNoActivate extended style.
    if (record = Own(window); record && command != Show::kNoActivate && IsActivatable(*record))
        SetFocus(window);
    return wasVisible;
}

bool IsWindowVisible(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record && record->visible;
}

bool IsIconic(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record && record->minimised;
}

bool IsZoomed(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record && record->maximised;
}

bool EnableWindow(WindowHandle window, bool enable) {
    WindowRecord* record = Own(window);
    if (!record)
        return false;
    // The result is whether the window was disabled before, whatever is asked now.
    const bool wasDisabled = !record->enabled;
    if (record->enabled != enable) {
        record->enabled = enable;
        Display().setEnabled(window, enable);
        // A window being disabled loses the pointer capture.
        if (!enable && CurrentThread().capture == window)
            ReleaseCapture();
        SendWindowMessage(window, Msg::kEnable, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool IsWindowEnabled(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record && record->enabled;
}

WindowHandle GetOwner(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record ? record->options.owner : kNoWindow;
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record ? record->options.style : 0;
}

void SetWindowStyle(WindowHandle window, std::uint32_t style) {
    if (WindowRecord* record = Own(window))
        record->options.style = style;
}

std::uint32_t GetWindowExStyle(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record ? record->options.exStyle : 0;
}

void SetWindowExStyle(WindowHandle window, std::uint32_t exStyle) {
    WindowRecord* record = Own(window);
    if (!record)
        return;
    // The display hears only of a change in the kNoActivate bit; the other bits are just stored.
    const bool wasNoActivate = record->options.exStyle & ExStyle::kNoActivate;
    const bool noActivate = exStyle & ExStyle::kNoActivate;
    record->options.exStyle = exStyle;
    if (noActivate != wasNoActivate)
        Display().setActivatable(window, !noActivate);
}

void SetWindowBlend(WindowHandle window, const WindowBlend& blend) {
    WindowRecord* record = Own(window);
    // An unchanged blend does nothing, not even a repaint.
    if (!record || record->blend == blend)
        return;
    record->blend = blend;
    Display().setBlend(window, blend);
    // A display may show the pixels anew in another way: all of them are presented again.
    InvalidateRect(window);
}

WindowBlend GetWindowBlend(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record ? record->blend : WindowBlend{};
}

void SetWindowTitle(WindowHandle window, const std::wstring& title) {
    if (WindowRecord* record = Own(window)) {
        record->options.title = title;
        Display().setTitle(window, title);
    }
}

void SetWindowIcon(WindowHandle window, const ImageView& icon) {
    if (Own(window))
        Display().setIcon(window, icon);
}

Rect GetWindowRect(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record ? record->rect : Rect{};
}

Rect GetClientRect(WindowHandle window) {
    const WindowRecord* record = Own(window);
    // Client coordinates start at the window's own top-left, so the client rectangle is the
    // window's size at the origin.
    return record ? Rect{0, 0, record->rect.width(), record->rect.height()} : Rect{};
}

bool MoveWindow(WindowHandle window, const Rect& asked) {
    // Clamped as at creation; the track sizes do not apply here.
    const Rect rect = WithinMaxWindowSize(asked);
    WindowRecord* record = Own(window);
    if (!record)
        return false;
    // An unchanged rectangle counts as success and sends nothing.
    if (record->rect == rect)
        return true;
    const bool moved = record->rect.left != rect.left || record->rect.top != rect.top;
    const bool sized = record->rect.width() != rect.width() || record->rect.height() != rect.height();
    record->rect = rect;
    if (sized) {
        // Any size change drops the old pixels and marks the whole new surface dirty; a pure move
        // keeps both.
        record->pixels = std::make_unique<Surface>(std::max(rect.width(), 1), std::max(rect.height(), 1));
        record->dirty = {0, 0, rect.width(), rect.height()};
    }
    Display().moveWindow(window, rect);
    if (moved)
        SendWindowMessage(window, Msg::kMove, 0, PackPoint({rect.left, rect.top}));
    // The move's handler may have ended the window.
    if (record = Own(window); sized && record)
        SendSize(*record, record->maximised ? SizeKind::kMaximized : SizeKind::kRestored);
    return true;
}

Point ClientToScreen(WindowHandle window, Point point) {
    const Rect rect = GetWindowRect(window);
    return {point.x + rect.left, point.y + rect.top};
}

Point ScreenToClient(WindowHandle window, Point point) {
    const Rect rect = GetWindowRect(window);
    return {point.x - rect.left, point.y - rect.top};
}

void SetWindowRegion(WindowHandle window, const std::optional<WindowRegion>& region) {
    if (WindowRecord* record = Own(window)) {
        record->region = region;
        Display().setRegion(window, region);
    }
}

std::optional<WindowRegion> GetWindowRegion(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record ? record->region : std::nullopt;
}

WindowHandle SetFocus(WindowHandle window) {
    ThreadState& thread = CurrentThread();
    const WindowHandle previous = thread.focus;
    // A window of another thread or an unknown one is refused, and the current focus is returned;
    // kNoWindow clears the focus.
    if (window != kNoWindow && !Own(window))
        return previous;
    // Setting the focus it already has sends nothing.
    if (previous == window)
        return previous;
    // Stored before kKillFocus, so the window losing the focus already sees the new holder through
    // GetFocus.
    thread.focus = window;
    if (previous != kNoWindow)
        SendWindowMessage(previous, Msg::kKillFocus, window, 0);
    // The display hears of a lost focus too: else it goes on sending keys to the window that had it,
    // even once that window is hidden.
    Display().setFocus(window);
    if (window != kNoWindow)
        SendWindowMessage(window, Msg::kSetFocus, previous, 0);
    return previous;
}

WindowHandle GetFocus() {
    return CurrentThread().focus;
}

WindowHandle SetCapture(WindowHandle window) {
    ThreadState& thread = CurrentThread();
    const WindowHandle previous = thread.capture;
    // Only windows of this thread can take the capture; otherwise it stays as it was.
    if (!Own(window))
        return previous;
    thread.capture = window;
    Display().setCapture(window, true);
    return previous;
}

bool ReleaseCapture() {
    ThreadState& thread = CurrentThread();
    // Cleared before kCaptureChanged so the handler sees no capture; the result is true even when
    // nothing was held.
    const WindowHandle previous = std::exchange(thread.capture, kNoWindow);
    if (previous == kNoWindow)
        return true;
    Display().setCapture(previous, false);
    SendWindowMessage(previous, Msg::kCaptureChanged, 0, 0);
    return true;
}

WindowHandle GetCapture() {
    return CurrentThread().capture;
}

void SetCursor(WindowHandle window, Cursor cursor) {
    if (Own(window))
        Display().setCursor(window, cursor);
}

bool SetForegroundWindow(WindowHandle window) {
    if (!Own(window))
        return false;
    // Raised on the display first, then given the keyboard.
    Display().bringToFront(window);
    SetFocus(window);
    return true;
}

bool IsKeyDown(unsigned virtualKey) {
    return CurrentThread().keysDown.contains(virtualKey);
}

Point GetCursorPos() {
    return CurrentThread().pointer;
}

Rect GetWorkArea() {
    return Display().workArea();
}

Size GetScreenSize() {
    return Display().screenSize();
}

bool ShadowsSupported() {
    return Display().supportsShadows();
}

void SetWindowShadow(WindowHandle window, const Rect& rect, const ImageView& pixels) {
    if (Own(window))
        Display().setShadow(window, rect, pixels);
}

void MoveWindowShadow(WindowHandle window, Point topLeft) {
    if (Own(window))
        Display().moveShadow(window, topLeft);
}

void ShowWindowShadow(WindowHandle window, bool visible) {
    if (Own(window))
        Display().showShadow(window, visible);
}

void RemoveWindowShadow(WindowHandle window) {
    if (Own(window))
        Display().removeShadow(window);
}

std::string ExternalWindowId(WindowHandle window) {
    return Own(window) ? Display().externalWindowId(window) : std::string();
}

void SetClipboardText(const std::wstring& text) {
    Display().setClipboardText(text);
}

std::optional<std::wstring> GetClipboardText() {
    return Display().clipboardText();
}

void InvalidateRect(WindowHandle window, const std::optional<Rect>& rect) {
    WindowRecord* record = Own(window);
    if (!record)
        return;
    const Rect whole{0, 0, record->rect.width(), record->rect.height()};
    // The asked part is clipped to the client area and merged with what is already pending: with
    // {0, 0, 10, 10} pending, asking for {5, 5, 20, 20} on a 100 by 100 window leaves {0, 0, 20,
    // 20}.
    record->dirty = Union(record->dirty, rect ? Intersect(*rect, whole) : whole);
}

void UpdateWindow(WindowHandle window) {
    const WindowRecord* record = Own(window);
    // A hidden window keeps its dirty area until it is shown and updated.
    if (record && record->visible && !record->dirty.isEmpty())
        SendWindowMessage(window, Msg::kPaint);
}

PaintScope BeginPaint(WindowHandle window) {
    WindowRecord* record = Own(window);
    if (!record)
        return {};
    // The dirty area is handed out and cleared, so anything marked during painting waits for the
    // next kPaint.
    return {record->pixels.get(), std::exchange(record->dirty, Rect{})};
}

void EndPaint(WindowHandle window, const PaintScope& scope) {
    const WindowRecord* record = Own(window);
    // A resize during painting replaces the surface, so a scope for the old one presents nothing.
    if (record && scope.surface == record->pixels.get() && !scope.dirty.isEmpty())
        Display().present(window, *record->pixels, scope.dirty);
}

const Surface* GetWindowPixels(WindowHandle window) {
    const WindowRecord* record = Own(window);
    return record ? record->pixels.get() : nullptr;
}

bool WindowInternals::IsActivatable(const WindowRecord& record) {
    return record.enabled && !(record.options.exStyle & ExStyle::kNoActivate);
}

MinMaxInfo WindowInternals::AskMinMaxInfo(WindowHandle window) {
    const Rect work = Display().workArea();
    MinMaxInfo info;
    // Defaults before the procedure answers: maximised means filling the work area, and any size
    // from 1 to kMaxWindowLength may be tracked.
    info.maxPosition = {work.left, work.top};
    info.maxSize = {work.width(), work.height()};
    info.minTrackSize = {1, 1};
    info.maxTrackSize = {kMaxWindowLength, kMaxWindowLength};
    // The procedure edits the answer through the pointer in lParam, which is valid only during
    // this send.
    SendWindowMessage(window, Msg::kGetMinMaxInfo, 0, reinterpret_cast<LParam>(&info));
    // Whatever the window answered, a window has at least one pixel and is never larger than the largest.
    auto within = [](Size size) {
        return Size{std::clamp(size.width, 1, kMaxWindowLength),
                    std::clamp(size.height, 1, kMaxWindowLength)};
    };
    info.maxSize = within(info.maxSize);
    info.minTrackSize = within(info.minTrackSize);
    info.maxTrackSize = within(info.maxTrackSize);
    // Maximum track size is raised to the minimum where it falls below: minimum 300 by 200 with
    // maximum 100 by 400 gives a maximum of 300 by 400.
    info.maxTrackSize = {std::max(info.maxTrackSize.width, info.minTrackSize.width),
                         std::max(info.maxTrackSize.height, info.minTrackSize.height)};
    return info;
}

LResult DefaultWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
    case Msg::kClose:
        // Closing destroys the window unless the procedure handles kClose itself.
        DestroyNativeWindow(window);
        return 0;
    case Msg::kNcHitTest:
        // Answering client everywhere means no system moving or sizing unless the procedure
        // reports another part.
        return HitTest::kClient;
    case Msg::kNcLButtonDown: {
        const int edge = static_cast<int>(wParam);
        const Point point = UnpackPoint(lParam);
        // A maximised window is neither moved nor sized with the pointer.
        if (IsZoomed(window))
            return 0;
        if (edge == HitTest::kCaption) {
            // The display's own move is tried first; when it declines, this thread tracks the
            // pointer itself through a PointerMove.
            if (!Display().beginSystemMove(window, point))
                CurrentThread().move =
                    PointerMove{window, point, GetWindowRect(window), HitTest::kCaption, {}, {}};
        } else if (edge >= HitTest::kLeft && edge <= HitTest::kBottomRight) {
            // Sizing follows the pointer here on every display, within the window's track sizes.
            const MinMaxInfo info = AskMinMaxInfo(window);
            // AskMinMaxInfo sends a message whose handler may destroy the window, so ownership is
            // checked again.
            if (Own(window))
                CurrentThread().move = PointerMove{
                    window, point, GetWindowRect(window), edge, info.minTrackSize, info.maxTrackSize};
        }
        return 0;
    }
    case Msg::kSysCommand:
        // The low four bits of the command are ignored, so kClose with any of them set still
        // closes.
        switch (wParam & 0xFFF0) {
        case SysCommand::kClose:
            SendWindowMessage(window, Msg::kClose);
            break;
        case SysCommand::kMinimize:
            ShowWindow(window, Show::kMinimize);
            break;
        case SysCommand::kMaximize:
            ShowWindow(window, Show::kMaximize);
            break;
        case SysCommand::kRestore:
            ShowWindow(window, Show::kRestore);
            break;
        }
        return 0;
    case Msg::kPaint:
        // Drawing nothing but taking and presenting the dirty area clears it, so UpdateWindow does
        // not keep asking for paint.
        EndPaint(window, BeginPaint(window));
        return 0;
    default:
        return 0;
    }
}

void DeliverInput(const InputEvent& event) {
    // Backends may call this from any thread; input for a gone window is dropped.
    std::shared_ptr<ThreadQueue> queue = QueueOf(event.window);
    if (!queue)
        return;
    if (event.kind != InputEvent::Kind::Text) {
        queue->postInput(event);
        return;
    }
    // One character message per character, as typing them one by one would give.
    for (wchar_t character : event.text) {
        InputEvent single = event;
        // Each copy keeps the event's other fields and carries one character.
        single.text.assign(1, character);
        queue->postInput(single);
    }
}

} // namespace Platform
