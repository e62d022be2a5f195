#pragma once

#include "uilib/controls/LabelUI.h"

#include <memory>
#include <string>
#include <vector>

namespace UiLib {

class CComboDropDownWnd;

// A drop-down list: shows its selected item and opens the list of items in a window of its own
// below it. Choosing an item (in the list, with the arrow keys or the wheel) sends "itemselect"
// with the new index as wParam and the old one as lParam.
class CComboUI : public CLabelUI {
public:
    CComboUI();
    ~CComboUI() override;
    std::wstring GetClass() const override { return L"Combo"; }
    CControlUI* GetInterface(std::wstring_view name) override;

    int GetCount() const { return static_cast<int>(m_Items.size()); }
    const std::wstring& GetItemText(int index) const;
    void AddItem(const std::wstring& text);
    void RemoveAllItems();
    // -1 when nothing is selected.
    int GetCurSel() const { return m_Selected; }
    // False for an index outside the items. Selecting the item already selected changes nothing.
    bool SelectItem(int index, bool notify = true);
    // The height of one line of the list; 0: the combo's own height.
    int GetItemHeight() const;

    // Opens the list below the combo (nothing without items, or when it is open already).
    void OpenDropDown();
    void CloseDropDown();
    bool IsDropDownOpen() const;

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoEvent(ControlEvent& event) override;
    void PaintText(Platform::Canvas& canvas) override;

private:
    std::vector<std::wstring> m_Items;
    int m_Selected = -1;
    int m_ItemHeight = 0;
    // The list; its window may be gone already (closed by a choice or by losing the focus).
    std::unique_ptr<CComboDropDownWnd> m_DropDown;
};

} // namespace UiLib
