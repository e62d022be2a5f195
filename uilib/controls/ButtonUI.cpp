/*
 * Turns pointer and keyboard events into a press. The bits in m_ButtonState (hot, pushed,
 * captured) change only through SetState, which repaints when they really change, and the painting
 * methods read those bits to pick colours and images. A press inside the button captures it, and
 * while captured the pointer keeps it pushed only while over the button. A release over the button
 * calls Activate, which sends "click" once the base class accepts; Space or Return does the same
 * when keyboard use is enabled. Disabling clears every state bit.
 */
#include "uilib/controls/ButtonUI.h"

#include "platform/window/WindowSystem.h"
#include "uilib/Colour.h"
#include "uilib/NumberList.h"
#include "uilib/WindowManagerUI.h"

namespace UiLib {

namespace TS = Platform::TextStyle;

CButtonUI::CButtonUI() {
    m_TextStyle = TS::kSingleLine | TS::kVCenter | TS::kCenter;
}

CControlUI* CButtonUI::GetInterface(std::wstring_view name) {
    return name == L"Button" ? this : CLabelUI::GetInterface(name);
}

// The new bit set is built and compared first, so repeated events, such as many moves that keep
// the pointer inside, cause no repaint; on true the bits are added, on false they are removed.
void CButtonUI::SetState(unsigned bits, bool on) {
    const unsigned state = on ? m_ButtonState | bits : m_ButtonState & ~bits;
    if (state == m_ButtonState)
        return;
    m_ButtonState = state;
    Invalidate();
}

// The click is sent only when the base's Activate succeeds; a false from it is passed on and
// nothing is sent.
bool CButtonUI::Activate() {
    if (!CLabelUI::Activate())
        return false;
    Notify(L"click");
    return true;
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // Clears hot, pushed and captured together, so a button disabled mid-press is not drawn pushed
    // and cannot click on the later release, since ButtonUp needs the captured bit.
    if (!enabled)
        m_ButtonState = 0;
}

void CButtonUI::SetPushedImage(const std::wstring& image) {
    SetImage(m_PushedImage, image);
}

void CButtonUI::SetForeImage(const std::wstring& image) {
    SetImage(m_ForeImage, image);
}

void CButtonUI::SetHotTextColor(std::uint32_t argb) {
    m_HotTextColor = argb;
    Invalidate();
}

void CButtonUI::SetPushedTextColor(std::uint32_t argb) {
    m_PushedTextColor = argb;
    Invalidate();
}

void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // Text colours go through their setters so the button repaints; the state background colours
    // and fore images are only stored.
    if (name == L"pushedimage")
        SetPushedImage(value);
    else if (name == L"foreimage")
        SetForeImage(value);
    else if (name == L"hotforeimage")
        m_HotForeImage.setText(value);
    else if (name == L"pushedforeimage")
        m_PushedForeImage.setText(value);
    else if (name == L"hotbkcolor")
        m_HotBkColor = ParseColour(value);
    else if (name == L"pushedbkcolor")
        m_PushedBkColor = ParseColour(value);
    else if (name == L"disabledbkcolor")
        m_DisabledBkColor = ParseColour(value);
    else if (name == L"hottextcolor")
        SetHotTextColor(ParseColour(value));
    else if (name == L"pushedtextcolor")
        SetPushedTextColor(ParseColour(value));
    else if (name == L"focusedtextcolor")
        m_FocusedTextColor = ParseColour(value);
    else if (name == L"fadedelta")
        m_FadeStep = ParseInt(value);
    else
        StateImageLabel::SetAttribute(name, value);
}

void CButtonUI::DoEvent(ControlEvent& event) {
    using Platform::Key::kReturn;
    using Platform::Key::kSpace;
    // Worked out for every event, but only the pointer cases use it.
    const bool inside = m_Pos.contains(event.point);
    switch (event.type) {
    // Focus changes go straight to the label, so nothing here touches the state bits.
    case EventType::SetFocus:
    case EventType::KillFocus:
        CLabelUI::DoEvent(event);
        return;
    case EventType::KeyDown:
        // Space or Return activates and is consumed; any other key, or these keys while keyboard
        // use is off, reaches the label after the switch.
        if (IsKeyboardEnabled() && (event.key == kSpace || event.key == kReturn)) {
            Activate();
            return;
        }
        break;
    // A press outside the button or on a disabled one is swallowed without any state change.
    case EventType::ButtonDown:
    case EventType::DoubleClick:
        if (inside && IsEnabled())
            SetState(ControlState::kPushed | ControlState::kCaptured, true);
        return;
    case EventType::MouseMove:
        // While captured, dragging off the button lifts it and dragging back presses it again, so
        // a release outside gives no click.
        if (m_ButtonState & ControlState::kCaptured)
            SetState(ControlState::kPushed, inside);
        return;
    case EventType::ButtonUp:
        // Both bits are cleared in every case; the click also needs the release to be inside and
        // the button to be still enabled.
        if (m_ButtonState & ControlState::kCaptured) {
            SetState(ControlState::kPushed | ControlState::kCaptured, false);
            if (inside && IsEnabled())
                Activate();
        }
        return;
    case EventType::MouseEnter:
        // Hot tracking and the enter and leave notifications are skipped while disabled.
        if (IsEnabled()) {
            SetState(ControlState::kHot, true);
            Notify(L"mouseenter", event.wParam, event.lParam);
        }
        return;
    case EventType::MouseLeave:
        if (IsEnabled()) {
            SetState(ControlState::kHot, false);
            Notify(L"mouseleave", event.wParam, event.lParam);
        }
        return;
    case EventType::SetCursor:
        if (m_Manager)
            Platform::SetCursor(m_Manager->GetPaintWindow(), Platform::Cursor::Hand);
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// Pushed wins over hot, and hot over focused; a colour of 0 counts as not set and falls through to
// the next. Example: a button that is pushed and hot, with only a hot colour set, gets the hot
// colour.
std::uint32_t CButtonUI::StateTextColor() const {
    if ((m_ButtonState & ControlState::kPushed) && m_PushedTextColor != 0)
        return m_PushedTextColor;
    if ((m_ButtonState & ControlState::kHot) && m_HotTextColor != 0)
        return m_HotTextColor;
    if (IsFocused() && m_FocusedTextColor != 0)
        return m_FocusedTextColor;
    return PlainTextColor();
}

void CButtonUI::PaintText(Platform::Canvas& canvas) {
    if (m_Manager)
        DrawLabelText(canvas, TextRect(), IsEnabled() ? StateTextColor() : PlainTextColor());
}

// Each state draws its background colour and its state image; a pushed or hot fore image, when set
// and drawn, takes the place of the common fore image, otherwise m_ForeImage is drawn on top.
void CButtonUI::PaintStatusImage(Platform::Canvas& canvas, const Rect& paint) {
    if (!IsEnabled()) {
        DrawColor(canvas, m_Pos, m_DisabledBkColor);
        DrawStateImage(canvas, paint, m_DisabledImage);
    } else if (m_ButtonState & ControlState::kPushed) {
        DrawColor(canvas, m_Pos, m_PushedBkColor);
        DrawStateImage(canvas, paint, m_PushedImage);
        if (!m_PushedForeImage.empty() && DrawImage(canvas, paint, m_PushedForeImage))
            return;
    } else if (m_ButtonState & ControlState::kHot) {
        DrawColor(canvas, m_Pos, m_HotBkColor);
        DrawStateImage(canvas, paint, m_HotImage);
        if (!m_HotForeImage.empty() && DrawImage(canvas, paint, m_HotForeImage))
            return;
    } else {
        // The focused image is used only when the button is neither pushed nor hot.
        DrawStateImage(canvas, paint, IsFocused() ? m_FocusedImage : m_NormalImage);
    }
    DrawImage(canvas, paint, m_ForeImage);
}

} // namespace UiLib
