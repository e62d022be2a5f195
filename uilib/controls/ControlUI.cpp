/*
 * Implements the state and default behaviour that every control shares and that subclasses build
 * on. Setters store a value, then either repaint the control's rectangle (Invalidate, for looks)
 * or ask for a new layout (UpdateParentLayout, for size rules); requests reach the manager only
 * when the control is bound. Markup attributes arrive as name/value strings in SetAttribute, which
 * maps known names to setters and keeps the rest. DoEvent handles cursor, focus and timer events
 * and passes the rest up the parent chain. DoPaint draws background colour, background image,
 * state image, text and border, in that order, clipped to the control's rectangle.
 */
#include "uilib/controls/ControlUI.h"

#include "platform/window/WindowSystem.h"
#include "uilib/Colour.h"
#include "uilib/NumberList.h"
#include "uilib/WindowManagerUI.h"

#include <algorithm>

namespace UiLib {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // A bound control calls ForgetControl on destruction, so the manager is told before the
    // pointer to it dangles.
    if (m_Manager)
        m_Manager->ForgetControl(this);
}

CControlUI* CControlUI::GetInterface(std::wstring_view name) {
    return name == L"Control" ? this : nullptr;
}

void CControlUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    m_Manager = manager;
    m_Parent = parent;
    // DoInit runs only with a real manager; binding to null only rewires the parent.
    if (init && manager)
        DoInit();
}

void CControlUI::SetText(const std::wstring& text) {
    // Equal text triggers no repaint.
    if (m_Text == text)
        return;
    m_Text = text;
    Invalidate();
}

void CControlUI::SetPos(const Rect& rect) {
    Rect pos = rect;
    // A reversed rectangle is clamped to zero width or height at its left or top edge; for example
    // (50,10,40,30) becomes (50,10,50,30).
    if (pos.right < pos.left)
        pos.right = pos.left;
    if (pos.bottom < pos.top)
        pos.bottom = pos.top;
    // Both the old and the new rectangle are repainted, so the area the control left gets redrawn
    // as well; an unchanged position repaints nothing.
    if (m_Manager && !(pos == m_Pos)) {
        m_Manager->Invalidate(m_Pos);
        m_Manager->Invalidate(pos);
    }
    m_Pos = pos;
    // Being laid out satisfies a pending NeedUpdate.
    m_UpdateNeeded = false;
}

void CControlUI::SetFixedXY(Point point) {
    m_FixedXY = point;
    UpdateParentLayout();
}

void CControlUI::SetFixedWidth(int width) {
    // Negative sizes are ignored; 0 is accepted and means "stretch".
    if (width < 0)
        return;
    m_FixedSize.width = width;
    UpdateParentLayout();
}

void CControlUI::SetFixedHeight(int height) {
    if (height < 0)
        return;
    m_FixedSize.height = height;
    UpdateParentLayout();
}

void CControlUI::SetMinWidth(int width) {
    // Unlike the fixed sizes, an unchanged minimum or maximum makes no layout request.
    if (width < 0 || m_MinSize.width == width)
        return;
    m_MinSize.width = width;
    UpdateParentLayout();
}

void CControlUI::SetMaxWidth(int width) {
    if (width < 0 || m_MaxSize.width == width)
        return;
    m_MaxSize.width = width;
    UpdateParentLayout();
}

void CControlUI::SetMinHeight(int height) {
    if (height < 0 || m_MinSize.height == height)
        return;
    m_MinSize.height = height;
    UpdateParentLayout();
}

void CControlUI::SetMaxHeight(int height) {
    if (height < 0 || m_MaxSize.height == height)
        return;
    m_MaxSize.height = height;
    UpdateParentLayout();
}

void CControlUI::SetPadding(const Rect& padding) {
    m_Padding = padding;
    UpdateParentLayout();
}

// The offered size is ignored here: a plain control asks for its fixed size, with 0 meaning
// "stretch" in that direction.
Size CControlUI::EstimateSize(Size) {
    return m_FixedSize;
}

void CControlUI::SetVisible(bool visible) {
    if (m_Visible == visible)
        return;
    // IsVisible also depends on the parent flag, so a control already hidden by its parent can
    // change its own flag without a layout request.
    const bool wasVisible = IsVisible();
    m_Visible = visible;
    // A focused control that is hidden gives up the focus, so keys do not keep going to a control
    // that cannot be seen.
    if (m_Focused && !visible && m_Manager)
        m_Manager->SetFocus(nullptr);
    if (IsVisible() != wasVisible)
        UpdateParentLayout();
}

void CControlUI::SetVisibleByParent(bool visible) {
    // No layout request here; the parent that shows or hides its children lays them out itself.
    m_ParentVisible = visible;
    if (!visible && m_Focused && m_Manager)
        m_Manager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enabled) {
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    Invalidate();
}

void CControlUI::SetFocus() {
    if (m_Manager)
        m_Manager->SetFocus(this);
}

void CControlUI::SetFloat(bool floating) {
    if (m_Float == floating)
        return;
    m_Float = floating;
    UpdateParentLayout();
}

void CControlUI::SetBkColor(std::uint32_t argb) {
    if (m_BkColor == argb)
        return;
    m_BkColor = argb;
    Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
    if (m_BkImage.text() == image)
        return;
    m_BkImage.setText(image);
    Invalidate();
}

void CControlUI::SetBorderColor(std::uint32_t argb) {
    if (m_BorderColor == argb)
        return;
    m_BorderColor = argb;
    Invalidate();
}

void CControlUI::SetBorderSize(const Rect& sizes) {
    m_BorderSize = sizes;
    Invalidate();
}

void CControlUI::SetBorderRound(Size round) {
    m_BorderRound = round;
    Invalidate();
}

void CControlUI::Invalidate() {
    // An unbound or hidden control repaints nothing.
    if (m_Manager && IsVisible())
        m_Manager->Invalidate(m_Pos);
}

void CControlUI::NeedUpdate() {
    // A hidden control's update flag is left as it is.
    if (!IsVisible())
        return;
    m_UpdateNeeded = true;
    Invalidate();
    if (m_Manager)
        m_Manager->NeedUpdate();
}

void CControlUI::UpdateParentLayout() {
    // Size rules matter to the parent's layout, so the parent is marked; a control without a
    // parent marks itself.
    if (m_Parent)
        m_Parent->NeedUpdate();
    else
        NeedUpdate();
    if (m_Manager)
        m_Manager->NeedUpdate();
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // "pos" is left,top,right,bottom. For example "10,20,110,60" gives fixed XY (10,20), width 100
    // and height 40. A right edge below the left one gives a negative width, which SetFixedWidth
    // ignores.
    if (name == L"pos") {
        const Rect rect = ParseRect(value);
        SetFixedXY({rect.left, rect.top});
        SetFixedWidth(rect.right - rect.left);
        SetFixedHeight(rect.bottom - rect.top);
    } else if (name == L"padding") {
        SetPadding(ParseRect(value));
    } else if (name == L"bkcolor") {
        SetBkColor(ParseColour(value));
    } else if (name == L"bordercolor") {
        SetBorderColor(ParseColour(value));
    } else if (name == L"focusbordercolor") {
        // Stored without a repaint; PaintBorder uses it only while the control has the focus.
        m_FocusBorderColor = ParseColour(value);
    } else if (name == L"bordersize") {
        // A single number sets all four sides, so "2" gives (2,2,2,2), while "1,2,1,2" sets each
        // side on its own.
        if (value.find(L',') == std::wstring::npos) {
            const int size = ParseLength(value);
            SetBorderSize({size, size, size, size});
        } else {
            SetBorderSize(ParseRect(value));
        }
    } else if (name == L"borderround") {
        SetBorderRound(ParseSize(value));
    } else if (name == L"bkimage") {
        SetBkImage(value);
    } else if (name == L"width") {
        SetFixedWidth(ParseLength(value));
    } else if (name == L"height") {
        SetFixedHeight(ParseLength(value));
    } else if (name == L"minwidth") {
        SetMinWidth(ParseLength(value));
    } else if (name == L"minheight") {
        SetMinHeight(ParseLength(value));
    } else if (name == L"maxwidth") {
        SetMaxWidth(ParseLength(value));
    } else if (name == L"maxheight") {
        SetMaxHeight(ParseLength(value));
    } else if (name == L"name") {
        SetName(value);
    } else if (name == L"text") {
        SetText(value);
    } else if (name == L"tooltip") {
        m_ToolTip = value;
    } else if (name == L"userdata") {
        SetUserData(value);
    } else if (name == L"enabled") {
        SetEnabled(ParseBool(value));
    } else if (name == L"mouse") {
        SetMouseEnabled(ParseBool(value));
    } else if (name == L"keyboard") {
        SetKeyboardEnabled(ParseBool(value));
    } else if (name == L"visible") {
        SetVisible(ParseBool(value));
    } else if (name == L"float") {
        SetFloat(ParseBool(value));
    } else {
        // Unknown names are kept, and a later value for the same name replaces the earlier one.
        m_CustomAttributes[name] = value;
    }
}

void CControlUI::ApplyAttributeList(const std::wstring& list) {
    // Parses space-separated name="value" pairs, so `width="80" text="OK"` makes two SetAttribute
    // calls. Parsing stops at the first malformed pair, keeping the pairs already applied. A value
    // cannot contain a double quote.
    size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && list[pos] == L' ')
            ++pos;
        const size_t equals = list.find(L'=', pos);
        // The opening quote must come directly after '=', so `a = "1"` stops the parse.
        if (equals == std::wstring::npos || equals + 1 >= list.size() || list[equals + 1] != L'"')
            return;
        const size_t close = list.find(L'"', equals + 2);
        if (close == std::wstring::npos)
            return;
        // The name is everything from pos up to '=', so a space before '=' would become part of
        // it.
        SetAttribute(list.substr(pos, equals - pos), list.substr(equals + 2, close - equals - 2));
        pos = close + 1;
    }
}

std::wstring CControlUI::GetCustomAttribute(const std::wstring& name) const {
    auto found = m_CustomAttributes.find(name);
    return found == m_CustomAttributes.end() ? std::wstring() : found->second;
}

CControlUI* CControlUI::FindControlAt(Point point) {
    // A control that ignores the mouse is skipped by hit testing.
    if (!IsVisible() || !m_MouseEnabled || !m_Pos.contains(point))
        return nullptr;
    return this;
}

void CControlUI::ForEach(const std::function<void(CControlUI&)>& visit) {
    visit(*this);
}

void CControlUI::Event(ControlEvent& event) {
    DoEvent(event);
}

void CControlUI::DoEvent(ControlEvent& event) {
    switch (event.type) {
    case EventType::SetCursor:
        if (m_Manager)
            Platform::SetCursor(m_Manager->GetPaintWindow(), Platform::Cursor::Arrow);
        return;
    case EventType::SetFocus:
        m_Focused = true;
        Invalidate();
        return;
    case EventType::KillFocus:
        m_Focused = false;
        Invalidate();
        return;
    case EventType::Timer:
        Notify(L"timer", event.wParam, event.lParam);
        return;
    default:
        // Unhandled events bubble up to the parent's DoEvent, so containers see the mouse and key
        // events their children pass on.
        if (m_Parent)
            m_Parent->DoEvent(event);
        return;
    }
}

bool CControlUI::Activate() {
    // The base only reports whether activation is possible now; subclasses do the actual action.
    return IsVisible() && IsEnabled();
}

void CControlUI::AddNotifyListener(std::function<void(NotifyMsg&)> listener) {
    m_NotifyListeners.push_back(std::move(listener));
}

void CControlUI::CallNotifyListeners(NotifyMsg& message) {
    for (auto& listener : m_NotifyListeners)
        listener(message);
}

void CControlUI::Notify(const std::wstring& type, Platform::WParam wParam, Platform::LParam lParam) {
    // An unbound control sends nothing.
    if (m_Manager)
        m_Manager->SendNotify(this, type, wParam, lParam);
}

bool CControlUI::DrawImage(Platform::Canvas& canvas, const Rect& paint, ImageDrawSpec& image) {
    // Images are drawn through the manager, so an unbound control draws none.
    if (!m_Manager || image.empty())
        return false;
    return UiLib::DrawImage(canvas, *m_Manager, m_Pos, paint, image);
}

void CControlUI::DoPaint(Platform::Canvas& canvas, const Rect& paint) {
    if (Platform::Intersect(paint, m_Pos).isEmpty())
        return;
    // Rounded corners add a rounded clip inside the rectangular one, so the background and image
    // are cut at the corners too.
    const bool rounded = m_BorderRound.width > 0 || m_BorderRound.height > 0;
    canvas.save();
    // Everything painted stays inside the control even when the paint rectangle is larger.
    canvas.clipRect(m_Pos);
    if (rounded)
        canvas.clipRoundedRect(m_Pos, m_BorderRound.width, m_BorderRound.height);
    PaintBkColor(canvas);
    PaintBkImage(canvas, paint);
    PaintStatusImage(canvas, paint);
    PaintText(canvas);
    PaintBorder(canvas);
    canvas.restore();
}

void CControlUI::PaintBkColor(Platform::Canvas& canvas) {
    DrawColor(canvas, m_Pos, m_BkColor);
}

void CControlUI::PaintBkImage(Platform::Canvas& canvas, const Rect& paint) {
    DrawImage(canvas, paint, m_BkImage);
}

void CControlUI::PaintBorder(Platform::Canvas& canvas) {
    // The focus colour is used only when set to a non-zero value; a resulting colour of 0 or
    // all-zero sides draws no border.
    const std::uint32_t colour = m_Focused && m_FocusBorderColor != 0 ? m_FocusBorderColor : m_BorderColor;
    if (colour == 0 || m_BorderSize == Rect{})
        return;
    const bool rounded = m_BorderRound.width > 0 || m_BorderRound.height > 0;
    // Equal sides, or rounded corners, are drawn with one drawBorder call that uses the left width
    // for every side.
    const bool even = m_BorderSize.left == m_BorderSize.top && m_BorderSize.left == m_BorderSize.right &&
                      m_BorderSize.left == m_BorderSize.bottom;
    if (rounded || even) {
        canvas.drawBorder(m_Pos, m_BorderSize.left, colour, m_BorderRound.width, m_BorderRound.height);
        return;
    }
    const Rect& pos = m_Pos;
    const Rect& size = m_BorderSize;
    // Four strips: left, top, right, bottom. For example, sides (1,2,3,4) on (0,0,100,50) give
    // (0,0,1,50), (0,0,100,2), (97,0,100,50) and (0,46,100,50).
    DrawColor(canvas, {pos.left, pos.top, pos.left + size.left, pos.bottom}, colour);
    DrawColor(canvas, {pos.left, pos.top, pos.right, pos.top + size.top}, colour);
    DrawColor(canvas, {pos.right - size.right, pos.top, pos.right, pos.bottom}, colour);
    DrawColor(canvas, {pos.left, pos.bottom - size.bottom, pos.right, pos.bottom}, colour);
}

} // namespace UiLib
