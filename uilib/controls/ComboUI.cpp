/*
 * Keeps a combo's item texts and its selected index, and shows the selected text as the label's
 * text with an arrow at the right. It opens a CComboDropDownWnd for choosing. Items come from
 * AddItem or from the "items" attribute. SelectItem is the one place the selection changes, and it
 * sends "itemselect" unless told not to. m_DropDown may hold a list whose window has already
 * closed, so IsDropDownOpen checks the window, and DoEvent reads that list's ClosedByPressOnCombo
 * before resetting it.
 */
#include "uilib/controls/ComboUI.h"

#include "uilib/NumberList.h"
#include "uilib/WindowManagerUI.h"
#include "uilib/controls/ComboDropDownWnd.h"

#include <algorithm>
#include <cstdint>

namespace UiLib {

namespace TS = Platform::TextStyle;

namespace {

constexpr int kArrowWidth = 16;
constexpr wchar_t kItemSeparator = L'|';

} // namespace

CComboUI::CComboUI() = default;

// The list's window goes with the combo.
CComboUI::~CComboUI() = default;

CControlUI* CComboUI::GetInterface(std::wstring_view name) {
    return name == L"Combo" ? this : CLabelUI::GetInterface(name);
}

const std::wstring& CComboUI::GetItemText(int index) const {
    // Out-of-range indices, including -1 for no selection, get a reference to one empty string
    // that lives for the whole program.
    static const std::wstring none;
    return index >= 0 && index < GetCount() ? m_Items[static_cast<size_t>(index)] : none;
}

void CComboUI::AddItem(const std::wstring& text) {
    m_Items.push_back(text);
}

void CComboUI::RemoveAllItems() {
    // The open list is closed first, since it paints and chooses from the items being removed.
    CloseDropDown();
    m_Items.clear();
    m_Selected = -1;
    SetText({});
}

bool CComboUI::SelectItem(int index, bool notify) {
    if (index < 0 || index >= GetCount())
        return false;
    // Choosing the item that is already selected succeeds without a notification.
    if (index == m_Selected)
        return true;
    const int previous = m_Selected;
    m_Selected = index;
    SetText(m_Items[static_cast<size_t>(index)]);
    if (notify)
        Notify(L"itemselect", static_cast<Platform::WParam>(index), static_cast<Platform::LParam>(previous));
    return true;
}

int CComboUI::GetItemHeight() const {
    // Without an item height the control's own height is used, never below 1, so the list's row
    // arithmetic never divides by zero.
    return m_ItemHeight > 0 ? m_ItemHeight : std::max(GetHeight(), 1);
}

void CComboUI::OpenDropDown() {
    // Nothing opens with no items, with no manager or while disabled, so an open list always has a
    // row to mark.
    if (IsDropDownOpen() || m_Items.empty() || !m_Manager || !IsEnabled())
        return;
    m_DropDown = std::make_unique<CComboDropDownWnd>(*this);
    // A list whose window could not be created is dropped at once.
    if (!m_DropDown->Open())
        m_DropDown.reset();
}

void CComboUI::CloseDropDown() {
    m_DropDown.reset();
}

bool CComboUI::IsDropDownOpen() const {
    // The list object stays after its window closes, so the list counts as open only while its
    // window still exists.
    return m_DropDown && Platform::IsWindow(m_DropDown->GetHWND());
}

void CComboUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"items") {
        m_Items.clear();
        size_t start = 0;
        // Splits on '|' and keeps empty pieces: "a||b" gives three items and an empty value gives
        // one empty item. The loop ends once start passes the end.
        while (start <= value.size()) {
            const size_t end = std::min(value.find(kItemSeparator, start), value.size());
            m_Items.push_back(value.substr(start, end - start));
            start = end + 1;
        }
    } else if (name == L"itemheight") {
        m_ItemHeight = ParseLength(value);
    } else if (name == L"selectedid") {
        // Sets the starting selection without notifying; an index out of range leaves the
        // selection unchanged.
        SelectItem(ParseInt(value), false);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CComboUI::DoEvent(ControlEvent& event) {
    if (!IsEnabled()) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.type) {
    // The list closed by this very press has already lost its window, so ClosedByPressOnCombo
    // keeps the press from opening it again. Resetting the object clears that mark, so the next
    // press opens the list.
    case EventType::ButtonDown:
    case EventType::DoubleClick:
        // A press on the combo closes an open list (its window has just lost the focus to this press).
        if (IsDropDownOpen() || (m_DropDown && m_DropDown->ClosedByPressOnCombo()))
            CloseDropDown();
        else
            OpenDropDown();
        return;
    case EventType::KeyDown: {
        const auto key = static_cast<unsigned>(event.key);
        // Up and Down change the selection directly, with a notification, and stop at the ends;
        // from no selection both reach item 0.
        if (key == Platform::Key::kUp)
            SelectItem(std::max(m_Selected - 1, 0));
        else if (key == Platform::Key::kDown)
            SelectItem(std::min(m_Selected + 1, GetCount() - 1));
        else if (key == Platform::Key::kReturn || key == Platform::Key::kSpace)
            OpenDropDown();
        else
            CLabelUI::DoEvent(event);
        return;
    }
    case EventType::ScrollWheel: {
        // Away from the user moves up the list.
        const auto delta = static_cast<std::int16_t>((event.wParam >> 16) & 0xFFFF);
        // Each wheel message moves one item: a positive value acts like Up, a negative one like
        // Down.
        if (delta > 0)
            SelectItem(std::max(m_Selected - 1, 0));
        else if (delta < 0)
            SelectItem(std::min(m_Selected + 1, GetCount() - 1));
        return;
    }
    case EventType::SetCursor:
        Platform::SetCursor(m_Manager->GetPaintWindow(), Platform::Cursor::Hand);
        return;
    default:
        CLabelUI::DoEvent(event);
        return;
    }
}

void CComboUI::PaintText(Platform::Canvas& canvas) {
    if (!m_Manager)
        return;
    Rect text = TextRect();
    // The rightmost kArrowWidth pixels hold the arrow, so the text is cut before them.
    text.right -= kArrowWidth;
    DrawLabelText(canvas, text, PlainTextColor());
    const Rect arrow{m_Pos.right - kArrowWidth, m_Pos.top, m_Pos.right, m_Pos.bottom};
    canvas.drawText(L"▾", arrow, m_Manager->Defaults().GetFont(m_Font), PlainTextColor(),
                    TS::kCenter | TS::kVCenter | TS::kSingleLine | TS::kNoPrefix);
}

} // namespace UiLib
