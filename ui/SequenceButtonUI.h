#pragma once

#include "platform/Canvas.h"
#include "ui/SequenceControl.h"
#include "uilib/controls/ButtonUI.h"

namespace UiLib {

// A button whose background plays a numbered sequence of pictures (layout element "SequenceButton"),
// back and forth unless told otherwise. While pushed it can move its text by a padding of its own.
class CSequenceButtonUI : public SequenceControl<CButtonUI> {
public:
    CSequenceButtonUI() : SequenceControl(true, 60) {}

    std::wstring GetClass() const override { return L"SequenceButton"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void PaintText(Platform::Canvas& canvas) override;

    // Two texts the owner keeps with the button; no layout attribute sets them.
    void SetFirstExtraText(const std::wstring& text);
    const std::wstring& GetFirstExtraText() const { return m_FirstExtraText; }
    const std::wstring& GetSecondExtraText() const { return m_SecondExtraText; }
    void SetSecondExtraText(const std::wstring& text);
    // Left, top, right and bottom distances of the text from the edges while the button is pushed;
    // all 0 leaves the text where the button puts it.
    const Rect& GetPushedTextPadding() const { return m_PushedTextPadding; }
    void SetPushedTextPadding(const Rect& padding);

    // Copies byte `sourceByte` of every source pixel into byte `destinationByte` of the destination
    // pixel at the same place (bytes 0 to 3 of a pixel in memory order). False when the sizes differ
    // or a byte index is outside 0 to 3.
    static bool CopyChannel(const Platform::Surface& source, Platform::Surface& destination, int sourceByte,
                            int destinationByte);

private:
    std::wstring m_FirstExtraText;
    std::wstring m_SecondExtraText;
    Rect m_PushedTextPadding;
};

} // namespace UiLib
