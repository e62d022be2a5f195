/*
 * Implements the sequence button's own behaviour on top of the shared sequence playback. It
 * answers the button's interface name, repaints when an extra text or the pushed padding changes,
 * and draws text inside the pushed padding. It also copies one byte of each pixel between two
 * surfaces of equal size.
 */
#include "ui/SequenceButtonUI.h"

#include "uilib/WindowManagerUI.h"

#include <cstddef>

namespace UiLib {

CControlUI* CSequenceButtonUI::GetInterface(std::wstring_view name) {
    return name == L"SequenceButton" ? this : CButtonUI::GetInterface(name);
}

void CSequenceButtonUI::SetFirstExtraText(const std::wstring& text) {
    m_FirstExtraText = text;
    Invalidate();
}

void CSequenceButtonUI::SetSecondExtraText(const std::wstring& text) {
    m_SecondExtraText = text;
    Invalidate();
}

void CSequenceButtonUI::SetPushedTextPadding(const Rect& padding) {
    m_PushedTextPadding = padding;
    Invalidate();
}

void CSequenceButtonUI::PaintText(Platform::Canvas& canvas) {
    const bool pushed = (m_ButtonState & ControlState::kPushed) != 0;
    // Plain button painting is used when the button is not pushed, when all four paddings are 0,
    // when there is no text, or when the control has no manager yet.
    if (!pushed || m_PushedTextPadding == Rect{} || m_Text.empty() || !m_Manager) {
        CButtonUI::PaintText(canvas);
        return;
    }
    const Rect& padding = m_PushedTextPadding;
    // The padding shrinks the control's position: a button from left 10 to right 110 with padding
    // left 4 and right 6 draws its text from 14 to 104.
    const Rect rect{m_Pos.left + padding.left, m_Pos.top + padding.top, m_Pos.right - padding.right,
                    m_Pos.bottom - padding.bottom};
    // A pushed text colour of 0 counts as unset, so the plain text colour is used.
    DrawLabelText(canvas, rect, m_PushedTextColor != 0 ? m_PushedTextColor : PlainTextColor());
}

bool CSequenceButtonUI::CopyChannel(const Platform::Surface& source, Platform::Surface& destination,
                                    int sourceByte, int destinationByte) {
    if (source.width() != destination.width() || source.height() != destination.height())
        return false;
    if (sourceByte < 0 || sourceByte > 3 || destinationByte < 0 || destinationByte > 3)
        return false;
    const std::uint8_t* from = source.data();
    std::uint8_t* to = destination.data();
    // Each pixel is 4 bytes and rows are read as packed with nothing between them, so byte k of
    // pixel i sits at i*4+k in both buffers.
    const size_t pixels = size_t(source.width()) * size_t(source.height());
    for (size_t i = 0; i < pixels; ++i)
        to[i * 4 + size_t(destinationByte)] = from[i * 4 + size_t(sourceByte)];
    destination.markDirty();
    return true;
}

} // namespace UiLib
