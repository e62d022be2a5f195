#pragma once

#include "uilib/controls/LabelUI.h"

namespace UiLib {

// A label with an image for each state the button and the edit share: normal, hot, focused and
// disabled, set from code or by the layout's "normalimage", "hotimage", "focusedimage" and
// "disabledimage". A state without a picture of its own shows the normal one.
class StateImageLabel : public CLabelUI {
public:
    void SetNormalImage(const std::wstring& image);
    void SetHotImage(const std::wstring& image);
    void SetFocusedImage(const std::wstring& image);
    void SetDisabledImage(const std::wstring& image);
    const std::wstring& GetNormalImage() const { return m_NormalImage.text(); }

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    // Draws `state`'s image, or the normal one where it has none or it cannot be had.
    void DrawStateImage(Platform::Canvas& canvas, const Rect& paint, ImageDrawSpec& state);
    // Sets one of the images and repaints.
    void SetImage(ImageDrawSpec& image, const std::wstring& text);

    ImageDrawSpec m_NormalImage;
    ImageDrawSpec m_HotImage;
    ImageDrawSpec m_FocusedImage;
    ImageDrawSpec m_DisabledImage;
};

} // namespace UiLib
