#pragma once

#include "uilib/WindowWnd.h"

namespace UiLib {

class CComboUI;

// The open list of a combo: a popup owned by the combo's window, one line per item. The pointer
// marks an item and a click chooses it; Up, Down and the wheel move the mark, Return chooses,
// Escape and a click elsewhere (the list loses the focus) close the list without a choice.
class CComboDropDownWnd : public CWindowWnd {
public:
    explicit CComboDropDownWnd(CComboUI& owner);
    ~CComboDropDownWnd() override;

    // Creates the list's window under the combo and gives it the keyboard.
    bool Open();
    int GetHotItem() const { return m_Hot; }
    // The list closed because the user pressed the button on the combo itself: that press must not
    // open it again.
    bool ClosedByPressOnCombo() const { return m_ClosedByPressOnCombo; }

protected:
    std::wstring GetWindowClassName() const override { return L"ComboDropDown"; }
    LResult HandleMessage(unsigned message, WParam wParam, LParam lParam) override;

private:
    void Paint();
    void SetHot(int item);
    int ItemAt(Platform::Point client) const;
    // Chooses the item (none: -1) and closes the list.
    void Finish(int item);

    CComboUI& m_Owner;
    int m_Hot = -1;
    bool m_Finishing = false;
    bool m_ClosedByPressOnCombo = false;
};

} // namespace UiLib
