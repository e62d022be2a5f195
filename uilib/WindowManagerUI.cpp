/*
 * Keeps a window's control tree and turns the window's messages into work for its controls.
 * MessageHandler converts paint, size, timer, mouse and key messages into layout, painting and
 * ControlEvent calls, tracking which control is focused, hot (under the mouse) and captured
 * (pressed). Notifications go to the sender's listeners and then to registered INotifyUI objects,
 * either at once on the window thread or queued from any thread and delivered when a posted wake
 * message arrives. A thread-local list of managers lets the message loop offer each message to its
 * window's pre-message filters before normal dispatch. Control timers share small per-window
 * numbers that map back to a control and its own timer id.
 */
#include "uilib/WindowManagerUI.h"

#include "platform/window/WindowSystem.h"
#include "uilib/NumberList.h"
#include "uilib/TextCase.h"
#include "utils/Invariant.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <utility>

namespace UiLib {

namespace {

// The frame "showdirty" draws around each repainted area.
constexpr std::uint32_t kDirtyFrameColor = 0xFFFF0000;

// Out-of-range values are pinned: "300" gives 255 and "-5" gives 0.
int ParseOpacity(const std::wstring& value) {
    return std::clamp(ParseInt(value), 0, 255);
}

// The managers of this thread's windows, for the loop's translation step.
std::vector<CWindowManagerUI*>& ThreadManagers() {
    // Each thread has its own list, so TranslateMessage only finds managers whose Init ran on the
    // calling thread.
    thread_local std::vector<CWindowManagerUI*> managers;
    return managers;
}

// Truncated to 32 bits, so the value wraps after about 49.7 days of steady-clock time.
std::uint32_t Milliseconds() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

CWindowManagerUI::CWindowManagerUI() {
    // The font configuration loads while the window's skin package is unpacked and its pictures
    // decoded, instead of in front of the first paint's first text.
    Platform::PrepareText();
}

CWindowManagerUI::~CWindowManagerUI() {
    // Controls tell the manager of their end while they go, so the tree goes first.
    m_Root.reset();
    // Timers still live are stopped with the window handle; records already killed have nothing
    // left to stop.
    for (const TimerRecord& timer : m_Timers)
        if (!timer.killed)
            Platform::KillTimer(m_Window, timer.localId);
    // Erases only from the calling thread's list, so the manager must be destroyed on the thread
    // that called Init for its entry to go.
    std::erase(ThreadManagers(), this);
}

// Records the window and its thread, which OnWindowThread checks; a second Init doesn't add the
// manager to the list twice.
void CWindowManagerUI::Init(Platform::WindowHandle window) {
    m_Window = window;
    m_WindowThread = std::this_thread::get_id();
    if (std::find(ThreadManagers().begin(), ThreadManagers().end(), this) == ThreadManagers().end())
        ThreadManagers().push_back(this);
}

// A null root is refused and the current tree kept. Otherwise the old tree goes first, then the
// focus, hot and captured pointers and the name table are cleared, and the new tree is bound, its
// names entered, and its layout and "windowinit" left for the next paint.
bool CWindowManagerUI::SetRoot(std::unique_ptr<CControlUI> root) {
    if (!root)
        return false;
    m_Root.reset();
    m_Focus = m_Hot = m_Captured = nullptr;
    m_Names.clear();
    m_Root = std::move(root);
    InitControls(m_Root.get());
    m_FirstLayout = true;
    NeedUpdate();
    return true;
}

bool CWindowManagerUI::OnWindowThread() const {
    // Before Init there is no window, so any thread passes.
    return m_Window == Platform::kNoWindow || std::this_thread::get_id() == m_WindowThread;
}

void CWindowManagerUI::EnterNames(CControlUI& root) {
    root.ForEach([this](CControlUI& control) {
        if (!control.GetName().empty())
            m_Names.emplace(control.GetName(), &control);
    });
}

// With no parent given the control keeps its own parent, which is how a root or a subtree already
// in place is bound.
void CWindowManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (!control)
        return;
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    EnterNames(*control);
}

// Called as a control goes: every pointer and record naming it is cleared so nothing later reaches
// a destroyed control. The queue is touched under its lock because other threads add to it.
void CWindowManagerUI::ForgetControl(CControlUI* control) {
    if (m_Focus == control)
        m_Focus = nullptr;
    if (m_Hot == control)
        m_Hot = nullptr;
    if (m_Captured == control)
        m_Captured = nullptr;
    KillTimer(control);
    std::erase_if(m_Names, [control](const auto& entry) { return entry.second == control; });
    std::lock_guard lock(m_AsyncLock);
    std::erase_if(m_AsyncNotify, [control](const NotifyMsg& msg) { return msg.sender == control; });
}

CControlUI* CWindowManagerUI::FindControl(const std::wstring& name) const {
    auto found = m_Names.find(name);
    return found == m_Names.end() ? nullptr : found->second;
}

CControlUI* CWindowManagerUI::FindControl(Point point) const {
    return m_Root ? m_Root->FindControlAt(point) : nullptr;
}

void CWindowManagerUI::AddNotifier(INotifyUI* notifier) {
    if (std::find(m_Notifiers.begin(), m_Notifiers.end(), notifier) == m_Notifiers.end())
        m_Notifiers.push_back(notifier);
}

void CWindowManagerUI::RemoveNotifier(INotifyUI* notifier) {
    std::erase(m_Notifiers, notifier);
}

void CWindowManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
    if (std::find(m_PreMessageFilters.begin(), m_PreMessageFilters.end(), filter) ==
        m_PreMessageFilters.end())
        m_PreMessageFilters.push_back(filter);
}

void CWindowManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
    std::erase(m_PreMessageFilters, filter);
}

void CWindowManagerUI::SendNotify(CControlUI* sender, const std::wstring& type, Platform::WParam wParam,
                                  Platform::LParam lParam, bool async, bool allowRepeat) {
    NotifyMsg msg;
    msg.type = type;
    msg.sender = sender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async, allowRepeat);
}

void CWindowManagerUI::SendNotify(NotifyMsg& msg, bool async, bool allowRepeat) {
    // Synchronous delivery must happen on the window thread; queuing is allowed from any thread.
    UTILS_INVARIANT(async || OnWindowThread());
    msg.time = Milliseconds();
    if (!async) {
        Deliver(msg);
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(m_AsyncLock);
        // With allowRepeat false, a message with the same sender and type already queued is
        // updated in place with the new parameters and time and keeps its place, so a burst of
        // such notifications is delivered once.
        auto queued =
            allowRepeat
                ? m_AsyncNotify.end()
                : std::find_if(m_AsyncNotify.begin(), m_AsyncNotify.end(), [&](const NotifyMsg& each) {
                      return each.sender == msg.sender && each.type == msg.type;
                  });
        if (queued != m_AsyncNotify.end()) {
            queued->wParam = msg.wParam;
            queued->lParam = msg.lParam;
            queued->time = msg.time;
        } else {
            m_AsyncNotify.push_back(msg);
            // Only the first message queued since the last delivery posts a wake message. Example:
            // three different notifications queued before the loop runs post one message, and all
            // three arrive together.
            wake = !std::exchange(m_AsyncWakePending, true);
        }
    }
    if (wake)
        Platform::PostWindowMessage(m_Window, kAsyncNotifyMessage);
}

void CWindowManagerUI::DeliverAsyncNotifications() {
    std::deque<NotifyMsg> queued;
    {
        std::lock_guard lock(m_AsyncLock);
        // The queue is taken whole and the flag cleared under the lock; delivery then runs outside
        // it, so listeners can queue new notifications, which post a fresh wake.
        queued.swap(m_AsyncNotify);
        m_AsyncWakePending = false;
    }
    for (NotifyMsg& msg : queued)
        Deliver(msg);
}

void CWindowManagerUI::Deliver(NotifyMsg& msg) {
    // Every notification carries the last mouse position; the sender's own listeners hear it
    // before the window's notifiers.
    msg.point = m_LastMouse;
    if (msg.sender)
        msg.sender->CallNotifyListeners(msg);
    // A listener may add or remove listeners while it runs.
    const std::vector<INotifyUI*> notifiers = m_Notifiers;
    // The copy is walked, but each notifier is checked against the live list, so one removed by an
    // earlier listener isn't called.
    for (INotifyUI* notifier : notifiers)
        if (std::find(m_Notifiers.begin(), m_Notifiers.end(), notifier) != m_Notifiers.end())
            notifier->Notify(msg);
}

bool CWindowManagerUI::SetTimer(CControlUI* control, unsigned timerId, unsigned milliseconds) {
    UTILS_INVARIANT(OnWindowThread()); // the window's timers fire on its own thread
    // A killed record for the same control and id is revived with its old local number; a live one
    // makes the call fail without change.
    for (TimerRecord& timer : m_Timers) {
        if (timer.control == control && timer.timerId == timerId) {
            if (!timer.killed)
                return false;
            timer.killed = false;
            return Platform::SetTimer(m_Window, timer.localId, milliseconds);
        }
    }
    // Local numbers run 1 to 254 and wrap, skipping those still in use.
    unsigned localId = m_LastLocalTimerId;
    // Example: with the last number 254, (254+1)%255 is 0, which is skipped, so the next try is 1.
    do {
        localId = (localId + 1) % 255;
    } while (localId == 0 ||
             std::any_of(m_Timers.begin(), m_Timers.end(),
                         [localId](const TimerRecord& timer) { return timer.localId == localId; }));
    // If the platform refuses, no record is added and the last number stays, so the next search
    // starts from the same place.
    if (!Platform::SetTimer(m_Window, localId, milliseconds))
        return false;
    m_LastLocalTimerId = localId;
    m_Timers.push_back({control, timerId, localId, false});
    return true;
}

// Only marks the record killed and keeps it, so a later SetTimer for the same pair reuses its
// local number.
bool CWindowManagerUI::KillTimer(CControlUI* control, unsigned timerId) {
    UTILS_INVARIANT(OnWindowThread());
    for (TimerRecord& timer : m_Timers) {
        if (timer.control == control && timer.timerId == timerId && !timer.killed) {
            Platform::KillTimer(m_Window, timer.localId);
            timer.killed = true;
            return true;
        }
    }
    return false;
}

// Removes every record of the control, stopping those still live, unlike the two-argument form.
void CWindowManagerUI::KillTimer(CControlUI* control) {
    std::erase_if(m_Timers, [this, control](const TimerRecord& timer) {
        if (timer.control != control)
            return false;
        if (!timer.killed)
            Platform::KillTimer(m_Window, timer.localId);
        return true;
    });
}

// The first live record with this local number receives a Timer event whose wParam is the
// control's own timer id; killed records never fire.
void CWindowManagerUI::OnTimer(unsigned localId) {
    for (const TimerRecord& timer : m_Timers) {
        if (timer.localId == localId && !timer.killed) {
            ControlEvent event;
            event.type = EventType::Timer;
            event.sender = timer.control;
            event.wParam = timer.timerId;
            event.time = Milliseconds();
            event.point = m_LastMouse;
            timer.control->Event(event);
            return;
        }
    }
}

void CWindowManagerUI::SetFocus(CControlUI* control) {
    // Clearing a control's focus must not pull the keyboard to this window, nor may a click on a
    // window that is never activated ("noactivate").
    if (control && Platform::GetFocus() != m_Window &&
        !(Platform::GetWindowExStyle(m_Window) & Platform::ExStyle::kNoActivate))
        Platform::SetFocus(m_Window);
    // The keyboard step above runs even when the control is already focused.
    if (control == m_Focus)
        return;
    if (CControlUI* old = std::exchange(m_Focus, nullptr)) {
        ControlEvent event;
        event.type = EventType::KillFocus;
        event.sender = control;
        event.time = Milliseconds();
        old->Event(event);
    }
    // The new focus is taken only by a visible, enabled control of this manager; otherwise, and
    // for a null control, focus stays empty.
    if (control && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
        m_Focus = control;
        ControlEvent event;
        event.type = EventType::SetFocus;
        event.sender = control;
        event.time = Milliseconds();
        control->Event(event);
    }
}

void CWindowManagerUI::SetCapture() {
    Platform::SetCapture(m_Window);
}

void CWindowManagerUI::ReleaseCapture() {
    if (IsCaptured())
        Platform::ReleaseCapture();
}

bool CWindowManagerUI::IsCaptured() const {
    // False before Init, when there is no window to hold the capture.
    return Platform::GetCapture() == m_Window && m_Window != Platform::kNoWindow;
}

void CWindowManagerUI::Invalidate(const Rect& rect) {
    Platform::InvalidateRect(m_Window, rect);
}

void CWindowManagerUI::NeedUpdate() {
    // The layout itself waits for the next paint, which lays the root out over the client area.
    m_UpdateNeeded = true;
    Platform::InvalidateRect(m_Window);
}

void CWindowManagerUI::SetInitSize(int width, int height) {
    m_InitSize = {width, height};
    // The window is moved only before a root is set, that is while the layout's own attributes are
    // being applied; afterwards only the stored size changes.
    if (!m_Root && m_Window != Platform::kNoWindow) {
        const Rect rect = Platform::GetWindowRect(m_Window);
        Platform::MoveWindow(m_Window, {rect.left, rect.top, rect.left + width, rect.top + height});
    }
}

void CWindowManagerUI::SetWindowAttribute(const std::wstring& name, const std::wstring& value) {
    // Keys are case-insensitive. A key that is neither one of these nor a colour attribute is kept
    // in the custom table, where GetWindowCustomAttribute finds it.
    const std::wstring key = ToLower(name);
    if (key == L"size") {
        const Size size = ParseSize(value);
        SetInitSize(size.width, size.height);
    } else if (key == L"caption") {
        m_Caption = ParseRect(value);
    } else if (key == L"sizebox") {
        m_SizeBox = ParseRect(value);
    } else if (key == L"roundcorner") {
        m_RoundCorner = ParseSize(value);
    } else if (key == L"mininfo") {
        m_MinInfo = ParseSize(value);
    } else if (key == L"maxinfo") {
        m_MaxInfo = ParseSize(value);
    } else if (key == L"showdirty") {
        m_ShowDirty = ParseBool(value);
        NeedUpdate();
    } else if (key == L"noactivate") {
        // The no-activate bit is cleared first, then set again only for a true value, so both
        // values can be given in turn.
        const std::uint32_t exStyle = Platform::GetWindowExStyle(m_Window) & ~Platform::ExStyle::kNoActivate;
        Platform::SetWindowExStyle(m_Window,
                                   ParseBool(value) ? exStyle | Platform::ExStyle::kNoActivate : exStyle);
    } else if (key == L"opacity") {
        m_Opacity = ParseOpacity(value);
        ApplyBlend();
    } else if (key == L"layeredopacity") {
        m_LayeredOpacity = ParseOpacity(value);
        ApplyBlend();
    } else if (key == L"layeredimage") {
        m_LayeredImage.setText(value);
        ApplyBlend();
        NeedUpdate();
    } else if (!m_Defaults.SetColourAttribute(key, value)) {
        m_CustomAttributes[key] = value;
    }
}

void CWindowManagerUI::ApplyBlend() {
    // A layered image switches the window to layered blending with "layeredopacity"; without one,
    // "opacity" is used.
    const bool layered = !m_LayeredImage.empty();
    Platform::SetWindowBlend(m_Window,
                             {static_cast<std::uint8_t>(layered ? m_LayeredOpacity : m_Opacity), layered});
}

std::wstring CWindowManagerUI::GetWindowCustomAttribute(const std::wstring& name) const {
    auto found = m_CustomAttributes.find(ToLower(name));
    return found == m_CustomAttributes.end() ? std::wstring() : found->second;
}

void CWindowManagerUI::Paint() {
    // With no tree the paint is still begun and ended, which clears the pending paint without
    // drawing.
    if (!m_Root) {
        Platform::EndPaint(m_Window, Platform::BeginPaint(m_Window));
        return;
    }
    const Rect client = Platform::GetClientRect(m_Window);
    if (m_UpdateNeeded && !client.isEmpty()) {
        m_UpdateNeeded = false;
        m_Root->SetPos(client);
        // "windowinit" goes out once, after the first layout. Its listeners may destroy the window
        // or replace the tree, so both are checked before painting.
        if (std::exchange(m_FirstLayout, false))
            SendNotify(m_Root.get(), L"windowinit");
        if (!Platform::IsWindow(m_Window) || !m_Root)
            return;
    }
    Platform::PaintScope scope = Platform::BeginPaint(m_Window);
    if (scope.surface && !scope.dirty.isEmpty()) {
        Platform::Canvas canvas(*scope.surface);
        canvas.clipRect(scope.dirty);
        // Drawing order: clear the dirty area, the layered picture, the controls, then the
        // "showdirty" frame on top.
        canvas.clearRect(scope.dirty);
        // A layered window shows its picture wherever the controls leave it uncovered, and through
        // the picture's transparent parts whatever lies below the window.
        if (!m_LayeredImage.empty())
            DrawImage(canvas, *this, client, scope.dirty, m_LayeredImage);
        m_Root->DoPaint(canvas, scope.dirty);
        if (m_ShowDirty)
            canvas.drawBorder(scope.dirty, 1, kDirtyFrameColor);
    }
    Platform::EndPaint(m_Window, scope);
}

// Nothing happens for the control already hot. Otherwise the old one gets MouseLeave before the
// new one gets MouseEnter, both from one event with the same point and time.
void CWindowManagerUI::SetHot(CControlUI* control, Point point, Platform::WParam wParam,
                              Platform::LParam lParam) {
    if (control == m_Hot)
        return;
    ControlEvent event;
    event.point = point;
    event.wParam = wParam;
    event.lParam = lParam;
    event.time = Milliseconds();
    if (CControlUI* left = std::exchange(m_Hot, nullptr)) {
        event.type = EventType::MouseLeave;
        event.sender = left;
        left->Event(event);
    }
    if (control) {
        m_Hot = control;
        event.type = EventType::MouseEnter;
        event.sender = control;
        control->Event(event);
    }
}

void CWindowManagerUI::OnMouse(unsigned message, Platform::WParam wParam, Platform::LParam lParam) {
    using namespace Platform;
    // Wheel positions come in screen coordinates and are converted; the other mouse messages are
    // already in client coordinates.
    const Point point =
        message == Msg::kMouseWheel ? ScreenToClient(m_Window, UnpackPoint(lParam)) : UnpackPoint(lParam);
    m_LastMouse = point;
    ControlEvent event;
    event.point = point;
    event.wParam = wParam;
    event.lParam = lParam;
    event.modifiers = static_cast<unsigned>(wParam);
    event.time = Milliseconds();
    switch (message) {
    case Msg::kMouseMove: {
        CControlUI* under = FindControl(point);
        SetHot(under, point, wParam, lParam);
        event.type = EventType::SetCursor;
        if (under)
            under->Event(event);
        else
            Platform::SetCursor(m_Window, Cursor::Arrow);
        // While a control holds the press it gets every move, even outside its bounds; otherwise
        // the hot control does.
        CControlUI* target = m_Captured ? m_Captured : m_Hot;
        if (target) {
            event.type = EventType::MouseMove;
            event.sender = target;
            target->Event(event);
        }
        return;
    }
    case Msg::kLButtonDown:
    case Msg::kLButtonDblClk: {
        CControlUI* control = FindControl(point);
        if (!control)
            return;
        // The pressed control becomes the captured one and the window takes the mouse capture, so
        // the release reaches it wherever the pointer is.
        m_Captured = control;
        control->SetFocus();
        SetCapture();
        event.type = message == Msg::kLButtonDown ? EventType::ButtonDown : EventType::DoubleClick;
        event.sender = control;
        control->Event(event);
        return;
    }
    case Msg::kLButtonUp: {
        // The press ends here even if no control holds it, releasing the window's capture.
        CControlUI* control = std::exchange(m_Captured, nullptr);
        ReleaseCapture();
        if (!control)
            return;
        event.type = EventType::ButtonUp;
        event.sender = control;
        control->Event(event);
        return;
    }
    case Msg::kMouseWheel:
        if (CControlUI* control = FindControl(point)) {
            event.type = EventType::ScrollWheel;
            event.sender = control;
            control->Event(event);
        }
        return;
    case Msg::kMouseLeave:
        // While a press is held the hot control is kept, so leaving the window mid-press sends no
        // MouseLeave.
        if (!m_Captured)
            SetHot(nullptr, m_LastMouse, 0, 0);
        return;
    default:
        return;
    }
}

void CWindowManagerUI::OnKey(unsigned message, Platform::WParam wParam) {
    // Keys go only to the focused control; without one they are dropped and MessageHandler reports
    // them unhandled.
    if (!m_Focus)
        return;
    ControlEvent event;
    event.type = message == Platform::Msg::kKeyDown ? EventType::KeyDown
                 : message == Platform::Msg::kKeyUp ? EventType::KeyUp
                                                    : EventType::Char;
    event.sender = m_Focus;
    event.key = static_cast<wchar_t>(wParam);
    event.wParam = wParam;
    event.point = m_LastMouse;
    event.time = Milliseconds();
    m_Focus->Event(event);
}

bool CWindowManagerUI::MessageHandler(unsigned message, Platform::WParam wParam, Platform::LParam lParam,
                                      Platform::LResult& result) {
    using namespace Platform;
    result = 0;
    // Before Init no message is taken.
    if (m_Window == kNoWindow)
        return false;
    switch (message) {
    case kAsyncNotifyMessage:
        DeliverAsyncNotifications();
        return true;
    case Msg::kPaint:
        Paint();
        return true;
    case Msg::kSize:
        if (m_Root)
            NeedUpdate();
        // Reported as unhandled, so the window's own size handling still runs.
        return false;
    case Msg::kTimer:
        OnTimer(static_cast<unsigned>(wParam));
        return true;
    case Msg::kMouseMove:
    case Msg::kLButtonDown:
    case Msg::kLButtonDblClk:
    case Msg::kLButtonUp:
    case Msg::kMouseWheel:
    case Msg::kMouseLeave:
        OnMouse(message, wParam, lParam);
        return true;
    case Msg::kCaptureChanged:
        // The capture went elsewhere (a disabled window, a move by the system): the press is over.
        if (CControlUI* control = std::exchange(m_Captured, nullptr)) {
            ControlEvent event;
            event.type = EventType::ButtonUp;
            event.sender = control;
            event.point = {-1, -1};
            control->Event(event);
        }
        return false;
    case Msg::kKeyDown:
    case Msg::kKeyUp:
    case Msg::kChar:
        OnKey(message, wParam);
        return m_Focus != nullptr;
    default:
        return false;
    }
}

// The filters are walked over a copy, so one may remove itself or others while running; the first
// to set handled ends the walk with its answer.
bool CWindowManagerUI::PreMessageHandler(unsigned message, Platform::WParam wParam, Platform::LParam lParam,
                                         Platform::LResult& result) {
    const std::vector<IMessageFilterUI*> filters = m_PreMessageFilters;
    for (IMessageFilterUI* filter : filters) {
        bool handled = false;
        const Platform::LResult answer = filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) {
            result = answer;
            return true;
        }
    }
    return false;
}

bool CWindowManagerUI::TranslateMessage(const Platform::Message& message) {
    for (CWindowManagerUI* manager : ThreadManagers()) {
        // A message for a window without a manager on this thread is left for normal delivery.
        if (manager->m_Window == message.window && message.window != Platform::kNoWindow) {
            Platform::LResult result = 0;
            return manager->PreMessageHandler(message.message, message.wParam, message.lParam, result);
        }
    }
    return false;
}

void CWindowManagerUI::Dispatch(const Platform::Message& message) {
    if (!TranslateMessage(message))
        Platform::DeliverMessage(message);
}

int CWindowManagerUI::MessageLoop() {
    Platform::Message message;
    while (Platform::WaitForMessage(message)) {
        Dispatch(message);
    }
    // The loop ends when WaitForMessage returns false, and the wParam of that last message becomes
    // the exit code.
    return static_cast<int>(message.wParam);
}

} // namespace UiLib
