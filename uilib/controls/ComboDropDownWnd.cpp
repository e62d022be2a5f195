/*
 * Shows the combo's items in a popup below the combo, or above it, and turns pointer, wheel and
 * keyboard messages into a marked item, m_Hot, and then a choice. m_Hot starts at the combo's
 * current selection; SetHot changes it and repaints. Paint draws every item with the marked one
 * highlighted. Finish destroys the window and then passes a chosen index to CComboUI::SelectItem.
 * The object outlives its window: the combo owns it and reads ClosedByPressOnCombo after the
 * window is gone.
 */
#include "uilib/controls/ComboDropDownWnd.h"

#include "uilib/WindowManagerUI.h"
#include "uilib/controls/ComboUI.h"

#include <algorithm>

namespace UiLib {

using namespace Platform;

namespace {

constexpr std::uint32_t kListBackground = 0xFFFFFFFF;
constexpr std::uint32_t kListBorder = 0xFFA0A0A0;
constexpr std::uint32_t kItemText = 0xFF000000;
constexpr int kTextIndent = 4;

} // namespace

CComboDropDownWnd::CComboDropDownWnd(CComboUI& owner) : m_Owner(owner), m_Hot(owner.GetCurSel()) {}

CComboDropDownWnd::~CComboDropDownWnd() {
    // Ends the window while this object still answers its messages.
    if (m_hWnd != kNoWindow)
        DestroyNativeWindow(m_hWnd);
}

bool CComboDropDownWnd::Open() {
    CWindowManagerUI* manager = m_Owner.GetManager();
    const Rect& combo = m_Owner.GetPos();
    const Point below = ClientToScreen(manager->GetPaintWindow(), {combo.left, combo.bottom});
    // The width matches the combo; the height is one item height per item plus 2 for the one-pixel
    // border at top and bottom, which Paint leaves free. Example: 5 items of 20 give 102.
    Rect rect{below.x, below.y, below.x + combo.width(),
              below.y + m_Owner.GetItemHeight() * m_Owner.GetCount() + 2};
    // Opens upwards when the screen has no room below.
    const Rect work = GetWorkArea();
    if (rect.bottom > work.bottom) {
        // Moves the list so that its bottom meets the combo's top: a combo top at screen y 500 and
        // a list 102 high give a top of 398.
        const int top = ClientToScreen(manager->GetPaintWindow(), {combo.left, combo.top}).y - rect.height();
        rect = Offset(rect, 0, top - rect.top);
    }
    if (Create(manager->GetPaintWindow(), L"", Style::kPopup, 0, rect) == kNoWindow)
        return false;
    Platform::ShowWindow(m_hWnd, Show::kNormal);
    return true;
}

LResult CComboDropDownWnd::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
    case Msg::kPaint:
        Paint();
        return 0;
    case Msg::kMouseMove:
        // SetHot ignores -1, so moving the pointer over the border keeps the last mark.
        SetHot(ItemAt(UnpackPoint(lParam)));
        return 0;
    case Msg::kLButtonUp: {
        // Only a release over an item chooses; a release on the border does nothing.
        const int item = ItemAt(UnpackPoint(lParam));
        if (item >= 0)
            Finish(item);
        return 0;
    }
    case Msg::kMouseWheel: {
        // The wheel distance is the signed high word of wParam. Each message moves the mark by one
        // item whatever the distance, up for a positive value, and is clamped to the list. The
        // list opens only with at least one item, so the clamp range is never empty.
        const auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
        SetHot(std::clamp(m_Hot + (delta > 0 ? -1 : 1), 0, m_Owner.GetCount() - 1));
        return 0;
    }
    case Msg::kKeyDown:
        // Up and Down stop at the ends instead of wrapping; Escape finishes with -1, which closes
        // the list without a choice.
        if (wParam == Key::kUp)
            SetHot(std::max(m_Hot - 1, 0));
        else if (wParam == Key::kDown)
            SetHot(std::min(m_Hot + 1, m_Owner.GetCount() - 1));
        else if (wParam == Key::kReturn)
            Finish(m_Hot);
        else if (wParam == Key::kEscape)
            Finish(-1);
        return 0;
    case Msg::kKillFocus: {
        // A click anywhere else takes the keyboard from the list: it closes without a choice.
        CWindowManagerUI* manager = m_Owner.GetManager();
        // The pointer is compared in the client coordinates of the combo's window, the space that
        // the combo's position uses.
        const Point pointer = ScreenToClient(manager->GetPaintWindow(), GetCursorPos());
        m_ClosedByPressOnCombo = m_Owner.GetPos().contains(pointer);
        Finish(-1);
        return 0;
    }
    default:
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
}

void CComboDropDownWnd::Paint() {
    PaintScope scope = BeginPaint(m_hWnd);
    CWindowManagerUI* manager = m_Owner.GetManager();
    if (scope.surface && manager) {
        Canvas canvas(*scope.surface);
        const Rect client = GetClientRect(m_hWnd);
        canvas.fillRect(client, kListBackground);
        const int height = m_Owner.GetItemHeight();
        for (int item = 0; item < m_Owner.GetCount(); ++item) {
            const Rect line{client.left + 1, client.top + 1 + item * height, client.right - 1,
                            client.top + 1 + (item + 1) * height};
            if (item == m_Hot)
                canvas.fillRect(line, manager->Defaults().GetDefaultSelectedBkColor());
            const Rect text{line.left + kTextIndent, line.top, line.right - kTextIndent, line.bottom};
            canvas.drawText(
                m_Owner.GetItemText(item), text, manager->Defaults().GetFont(m_Owner.GetFont()), kItemText,
                TextStyle::kLeft | TextStyle::kVCenter | TextStyle::kSingleLine | TextStyle::kNoPrefix);
        }
        canvas.drawBorder(client, 1, kListBorder);
    }
    EndPaint(m_hWnd, scope);
}

void CComboDropDownWnd::SetHot(int item) {
    // Negative indices are ignored, so once set the mark always names an item.
    if (item == m_Hot || item < 0)
        return;
    m_Hot = item;
    InvalidateRect(m_hWnd);
}

int CComboDropDownWnd::ItemAt(Point client) const {
    // Row 0 starts below the one-pixel top border: with items 20 high, y 1 to 20 is item 0 and y
    // 21 is item 1. A y of 0, or a row past the last item, gives -1. GetItemHeight is at least 1,
    // so the division is defined.
    const int item = (client.y - 1) / m_Owner.GetItemHeight();
    return client.y >= 1 && item < m_Owner.GetCount() ? item : -1;
}

void CComboDropDownWnd::Finish(int item) {
    // Later calls do nothing, so the list is closed and its choice given at most once, even if
    // destroying the window brings another message here such as KillFocus.
    if (m_Finishing)
        return;
    m_Finishing = true;
    // The window goes first, so that the owner has the keyboard back when the choice is told.
    DestroyNativeWindow(m_hWnd);
    // A value of -1 closes the list without changing the combo's selection.
    if (item >= 0)
        m_Owner.SelectItem(item);
}

} // namespace UiLib
