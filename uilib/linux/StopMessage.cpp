#include "uilib/StopMessage.h"

#include "platform/window/WindowSystem.h"
#include "uilib/WindowImplBase.h"

namespace UiLib {

namespace {

// A white panel with the caption on top, the stop sign (a red disc with a white cross) beside the
// text, and one button that dismisses it, as a system's own message box looks.
constexpr wchar_t kLayout[] = LR"(<Window size="380,160" caption="0,0,0,32">
  <Font id="1" name="微软雅黑" size="20" bold="true"/>
  <VerticalLayout bkcolor="#FFFFFFFF" bordersize="1" bordercolor="#FFA0A0A0">
    <Label name="captionLbl" height="32" textpadding="12,0,12,0" bkcolor="#FFF0F0F0" textcolor="#FF000000"/>
    <HorizontalLayout padding="20,20,20,0" height="40">
      <VerticalLayout name="stopSign" width="32" height="32" bordersize="16" borderround="32,32"
                      bordercolor="#FFD03030">
        <Label text="✕" font="1" align="center" textcolor="#FFFFFFFF"/>
      </VerticalLayout>
      <Label name="textLbl" padding="16,0,0,0" textcolor="#FF000000"/>
    </HorizontalLayout>
    <Control/>
    <HorizontalLayout height="28" padding="0,0,16,16">
      <Control/>
      <Button name="okBtn" text="确定" width="84" bkcolor="#FFE6E6E6" hotbkcolor="#FFD6E6F6"
              pushedbkcolor="#FFC0D8F0" bordersize="1" bordercolor="#FF909090" textcolor="#FF000000"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

class StopMessageWnd : public WindowImplBase {
public:
    StopMessageWnd(std::wstring caption, std::wstring text)
        : m_Caption(std::move(caption)), m_Text(std::move(text)) {}

protected:
    std::wstring GetWindowClassName() const override { return L"UiLibStopMessage"; }
    std::wstring GetSkinFile() const override { return kLayout; }

    void InitWindow() override {
        if (CControlUI* caption = m_Manager.FindControl(L"captionLbl"))
            caption->SetText(m_Caption);
        if (CControlUI* text = m_Manager.FindControl(L"textLbl"))
            text->SetText(m_Text);
    }

    void OnClick(NotifyMsg& msg) override {
        if (msg.sender->GetName() == L"okBtn")
            Close(0);
    }

    // Return dismisses the message as its button does; Escape closes it as in every framework window.
    LResult HandleDialogKey(WParam key) override {
        if (key == Platform::Key::kReturn) {
            Close(0);
            return 1;
        }
        return WindowImplBase::HandleDialogKey(key);
    }

private:
    std::wstring m_Caption;
    std::wstring m_Text;
};

} // namespace

void ShowStopMessage(const std::wstring& caption, const std::wstring& text) {
    StopMessageWnd window(caption, text);
    // Visible, overlapped: the framework takes the frame off once the layout is in; the layout gives the
    // size.
    constexpr std::uint32_t kStyle = 0x10CF0000;
    if (window.Create(Platform::kNoWindow, caption, kStyle, 0, {0, 0, 0, 0}) == Platform::kNoWindow)
        return;
    window.CenterWindow();
    window.ShowModal();
}

} // namespace UiLib
