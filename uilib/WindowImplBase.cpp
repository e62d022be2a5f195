/*
 * Builds and runs a window whose whole surface is a layout drawn by its CWindowManagerUI. OnCreate
 * strips the native frame, binds the manager to the window and points the process-wide skin
 * resources at a folder, a package file or an embedded package. It then builds the control tree
 * and only after that calls InitWindow, so derived windows find their controls there.
 * HandleMessage passes each native message through a fixed table of virtual handlers, then
 * HandleCustomMessage, then the manager, then the default window procedure, stopping at the first
 * that leaves handled true. The frameless window gets its sizing edges, caption drag, rounded
 * region and size limits from layout attributes held by the manager.
 */
#include "uilib/WindowImplBase.h"

#include "platform/KnownFolders.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "uilib/SkinResources.h"
#include "uilib/StopMessage.h"
#include "uilib/TextCase.h"

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <map>

namespace UiLib {

using namespace Platform;

namespace {

// The caption and border bits, removed from the style both at creation and by GetStyle.
constexpr std::uint32_t kFrameBits = Style::kCaption | Style::kBorder;

// Compares case-insensitively. A control of one of these classes inside the caption band keeps its
// clicks instead of dragging the window, as OnNcHitTest uses it.
bool IsPressable(const std::wstring& controlClass) {
    const std::wstring lower = ToLower(controlClass);
    return lower == L"button" || lower == L"option" || lower == L"text";
}

} // namespace

WindowImplBase::~WindowImplBase() {
    if (m_hWnd != kNoWindow)
        DestroyNativeWindow(m_hWnd);
}

unsigned WindowImplBase::GetClassStyle() const {
    constexpr unsigned kDoubleClicks = 0x0008;
    return kDoubleClicks;
}

std::uint32_t WindowImplBase::GetStyle() const {
    return GetWindowStyle(m_hWnd) & ~kFrameBits;
}

std::unique_ptr<CControlUI> WindowImplBase::CreateControl(const std::wstring&) {
    return nullptr;
}

// Undoes the registrations made in OnCreate, so the manager no longer calls back into a window
// whose native part has received its final message.
void WindowImplBase::OnFinalMessage(WindowHandle) {
    m_Manager.RemovePreMessageFilter(this);
    m_Manager.RemoveNotifier(this);
}

// Only "click" notifications that carry a sender reach OnClick; every other type, and a click with
// a null sender, is dropped here.
void WindowImplBase::Notify(NotifyMsg& msg) {
    if (msg.type == L"click" && msg.sender)
        OnClick(msg);
}

void WindowImplBase::OnClick(NotifyMsg& msg) {
    const std::wstring& name = msg.sender->GetName();
    // Close passes 1 as the result. The minimise, maximise and restore buttons go through the
    // system command path, so OnSysCommand can swap the maximise and restore buttons afterwards.
    if (name == L"closebtn")
        Close(1);
    else if (name == L"minbtn")
        SendWindowMessage(Msg::kSysCommand, SysCommand::kMinimize);
    else if (name == L"maxbtn")
        SendWindowMessage(Msg::kSysCommand, SysCommand::kMaximize);
    else if (name == L"restorebtn")
        SendWindowMessage(Msg::kSysCommand, SysCommand::kRestore);
}

// Escape closes the window with result 1 and reports 1; any other key, Return included, reports 0
// and does nothing.
LResult WindowImplBase::HandleDialogKey(WParam key) {
    if (key == Key::kEscape) {
        Close(1);
        return 1;
    }
    return 0;
}

// Runs as the manager's pre-message filter, registered in OnCreate. It never sets handled, so
// after it the key still goes on to later filters and to the window's normal handling.
LResult WindowImplBase::MessageHandler(unsigned message, WParam wParam, LParam, bool&) {
    if (message == Msg::kKeyDown && (wParam == Key::kReturn || wParam == Key::kEscape))
        return HandleDialogKey(wParam);
    return 0;
}

// Handlers that only set handled to false let the message go on to HandleCustomMessage, the
// manager and the default procedure; they are hooks for derived windows.
LResult WindowImplBase::OnClose(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnDestroy(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

// While minimised, handled becomes false and the default handling runs; otherwise handled stays
// true, the default frame handling is skipped and the answer is 1 when wParam is 0, else 0.
LResult WindowImplBase::OnNcActivate(unsigned, WParam wParam, LParam, bool& handled) {
    if (IsIconic(m_hWnd))
        handled = false;
    return wParam == 0 ? 1 : 0;
}

// handled is left true, so the 0 goes back without default processing and no native frame is taken
// from the window; OnNcPaint does the same, so no frame is drawn.
LResult WindowImplBase::OnNcCalcSize(unsigned, WParam, LParam, bool&) {
    return 0;
}

LResult WindowImplBase::OnNcPaint(unsigned, WParam, LParam, bool&) {
    return 0;
}

// Edge bands come from the layout's "sizebox" and apply only while the window isn't maximised.
// Example: sizebox 4,4,4,4 on a client 0..400 by 0..300: point (2,2) is above 4 and left of 4, so
// top-left; (200,298) is below 296, so bottom; (200,150) falls through to the caption test.
LResult WindowImplBase::OnNcHitTest(unsigned, WParam, LParam lParam, bool&) {
    const Point point = ScreenToClient(m_hWnd, UnpackPoint(lParam));
    const Rect client = GetClientRect(m_hWnd);
    if (!IsZoomed(m_hWnd)) {
        const Rect& box = m_Manager.GetSizeBox();
        if (point.y < client.top + box.top) {
            if (point.x < client.left + box.left)
                return HitTest::kTopLeft;
            if (point.x > client.right - box.right)
                return HitTest::kTopRight;
            return HitTest::kTop;
        }
        if (point.y > client.bottom - box.bottom) {
            if (point.x < client.left + box.left)
                return HitTest::kBottomLeft;
            if (point.x > client.right - box.right)
                return HitTest::kBottomRight;
            return HitTest::kBottom;
        }
        if (point.x < client.left + box.left)
            return HitTest::kLeft;
        if (point.x > client.right - box.right)
            return HitTest::kRight;
    }
    // Inside the layout's "caption" band a point drags the window only where a control is found
    // and it isn't pressable; a point with no control under it counts as client.
    const Rect& caption = m_Manager.GetCaptionRect();
    if (point.x >= client.left + caption.left && point.x < client.right - caption.right &&
        point.y >= caption.top && point.y < caption.bottom) {
        CControlUI* control = m_Manager.FindControl(point);
        if (control && !IsPressable(control->GetClass()))
            return HitTest::kCaption;
    }
    return HitTest::kClient;
}

// The work area gives the maximised position and size. Example: maxinfo "800,0" on a 1920 by 1040
// work area gives a maximum track size of 800 by 1040, since 0 falls back to the work area.
LResult WindowImplBase::OnGetMinMaxInfo(unsigned, WParam, LParam lParam, bool&) {
    auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
    const Rect work = GetWorkArea();
    info->maxPosition = {work.left, work.top};
    info->maxSize = {work.width(), work.height()};
    info->minTrackSize = m_Manager.GetMinInfo();
    // The work area bounds the window's size, and "maxinfo" further where the layout sets it.
    const Size most = m_Manager.GetMaxInfo();
    info->maxTrackSize = {most.width > 0 ? most.width : work.width(),
                          most.height > 0 ? most.height : work.height()};
    return 0;
}

LResult WindowImplBase::OnMouseWheel(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnMouseHover(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

// The rounded region is rebuilt for each new size, one pixel wider and taller than the size in
// lParam, and left alone while minimised or when "roundcorner" is 0,0. handled ends false, so the
// manager still sees the size change and redoes the layout.
LResult WindowImplBase::OnSize(unsigned, WParam wParam, LParam lParam, bool& handled) {
    const Size round = m_Manager.GetRoundCorner();
    if (wParam != SizeKind::kMinimized && (round.width != 0 || round.height != 0)) {
        const Point size = UnpackPoint(lParam);
        SetWindowRegion(m_hWnd, WindowRegion{{size.x + 1, size.y + 1}, round.width, round.height});
    }
    handled = false;
    return 0;
}

LResult WindowImplBase::OnChar(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnSysCommand(unsigned message, WParam wParam, LParam lParam, bool&) {
    // The low four bits of the system command are masked off before comparing. Close becomes a
    // posted close message, so it takes the same path as any other close.
    if ((wParam & 0xFFF0) == SysCommand::kClose) {
        PostWindowMessage(Msg::kClose);
        return 0;
    }
    // Comparing the maximised state before and after the default handling shows whether this
    // command changed it; only then are "maxbtn" and "restorebtn" swapped, each only if the layout
    // has one.
    const bool wasZoomed = IsZoomed(m_hWnd);
    const LResult result = DefaultWindowProcedure(m_hWnd, message, wParam, lParam);
    const bool zoomed = IsZoomed(m_hWnd);
    if (wasZoomed != zoomed) {
        if (CControlUI* maximise = m_Manager.FindControl(L"maxbtn"))
            maximise->SetVisible(!zoomed);
        if (CControlUI* restore = m_Manager.FindControl(L"restorebtn"))
            restore->SetVisible(zoomed);
    }
    return result;
}

// Order matters: the manager needs the window handle first, the resource location must be set
// before the builder reads the layout, and InitWindow runs last so derived windows see the
// finished tree with the notifier already registered.
LResult WindowImplBase::OnCreate(unsigned, WParam, LParam, bool&) {
    SetWindowStyle(m_hWnd,
                   (GetWindowStyle(m_hWnd) & ~kFrameBits) | Style::kClipChildren | Style::kClipSiblings);
    m_Manager.Init(m_hWnd);
    m_Manager.AddPreMessageFilter(this);

    SkinResources& resources = SkinResources::Process();
    // The skin resources are shared by the process, so the folder is set only by the first window
    // that finds it empty; later windows reuse it whatever their own GetSkinFolder returns.
    if (resources.ResourcePath().empty())
        resources.SetResourcePath(ExecutableDir() + L"/" + GetSkinFolder());
    const ResourceType type = GetResourceType();
    if (type == ResourceType::ZipFile) {
        resources.SetArchiveFile(GetSkinArchivePath(), true);
    } else if (type == ResourceType::ZipResource) {
        // An empty package ends creation here with no root and no notifier, while the pre-message
        // filter stays registered.
        const std::span<const uint8_t> package = FindResource(GetResourceID(), "ZIPRES");
        // Without its package the window stays empty.
        if (package.empty())
            return 0;
        resources.SetMemoryArchive(package);
    }

    CLayoutBuilder builder;
    // Only the Resource kind passes the type "xml", so the builder reads the layout as a program
    // resource; the other kinds read it by name from the location set above.
    std::unique_ptr<CControlUI> root = type == ResourceType::Resource
                                           ? builder.Create(GetSkinFile(), L"xml", this, &m_Manager)
                                           : builder.Create(GetSkinFile(), {}, this, &m_Manager);
    if (!root)
        LayoutFailed(builder);
    m_Manager.SetRoot(std::move(root));
    m_Manager.AddNotifier(this);
    InitWindow();
    return 0;
}

// Writes a fixed line to stderr, then the builder's message and location when it has a message,
// shows the stop message only on a display that reaches a screen, and ends the process with status
// 1.
void WindowImplBase::LayoutFailed(const CLayoutBuilder& builder) {
    std::fprintf(stderr, "UiLib: 加载资源文件失败\n");
    if (!builder.ErrorMessage().empty())
        std::fprintf(stderr, "%s: %s\n", ToUtf8(builder.ErrorMessage()).c_str(),
                     ToUtf8(builder.ErrorLocation()).c_str());
    if (Display().reachesAScreen())
        ShowStopMessage(L"UiLib", L"加载资源文件失败");
    std::exit(1);
}

LResult WindowImplBase::OnKeyDown(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnKillFocus(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnSetFocus(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnLButtonDown(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnLButtonUp(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnMouseMove(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::HandleCustomMessage(unsigned, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    using Handler = LResult (WindowImplBase::*)(unsigned, WParam, LParam, bool&);
    // The native messages a derived window may take over; the rest go to HandleCustomMessage.
    static const std::map<unsigned, Handler> kHandlers = {
        {Msg::kCreate, &WindowImplBase::OnCreate},
        {Msg::kClose, &WindowImplBase::OnClose},
        {Msg::kDestroy, &WindowImplBase::OnDestroy},
        {Msg::kNcActivate, &WindowImplBase::OnNcActivate},
        {Msg::kNcCalcSize, &WindowImplBase::OnNcCalcSize},
        {Msg::kNcPaint, &WindowImplBase::OnNcPaint},
        {Msg::kNcHitTest, &WindowImplBase::OnNcHitTest},
        {Msg::kGetMinMaxInfo, &WindowImplBase::OnGetMinMaxInfo},
        {Msg::kMouseWheel, &WindowImplBase::OnMouseWheel},
        {Msg::kMouseHover, &WindowImplBase::OnMouseHover},
        {Msg::kSize, &WindowImplBase::OnSize},
        {Msg::kChar, &WindowImplBase::OnChar},
        {Msg::kSysCommand, &WindowImplBase::OnSysCommand},
        {Msg::kKeyDown, &WindowImplBase::OnKeyDown},
        {Msg::kKillFocus, &WindowImplBase::OnKillFocus},
        {Msg::kSetFocus, &WindowImplBase::OnSetFocus},
        {Msg::kLButtonDown, &WindowImplBase::OnLButtonDown},
        {Msg::kLButtonUp, &WindowImplBase::OnLButtonUp},
        {Msg::kMouseMove, &WindowImplBase::OnMouseMove},
    };
    // A message missing from the table has no handler and goes straight to HandleCustomMessage.
    const auto found = kHandlers.find(message);
    const Handler handler = found == kHandlers.end() ? nullptr : found->second;
    // handled starts true, so a handler that leaves it untouched ends the message with its own
    // result.
    bool handled = true;
    if (handler) {
        const LResult result = (this->*handler)(message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    // Set again because a handler may have cleared it; HandleCustomMessage takes the message only
    // if it leaves this true.
    handled = true;
    const LResult custom = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled)
        return custom;
    // The manager takes what it handles (painting, mouse, keys with a focused control, timers);
    // anything it leaves goes to the default window procedure.
    LResult result = 0;
    if (m_Manager.MessageHandler(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

} // namespace UiLib
