/*
 * Keeps four image specs, one for each state, and repaints when one changes. DrawStateImage lets a
 * subclass ask for a state's image and get the normal one in its place when needed.
 */
#include "uilib/controls/StateImageLabel.h"

namespace UiLib {

// The shared body of every image setter and of the attributes that reach them.
void StateImageLabel::SetImage(ImageDrawSpec& image, const std::wstring& text) {
    image.setText(text);
    Invalidate();
}

void StateImageLabel::SetNormalImage(const std::wstring& image) {
    SetImage(m_NormalImage, image);
}

void StateImageLabel::SetHotImage(const std::wstring& image) {
    SetImage(m_HotImage, image);
}

void StateImageLabel::SetFocusedImage(const std::wstring& image) {
    SetImage(m_FocusedImage, image);
}

void StateImageLabel::SetDisabledImage(const std::wstring& image) {
    SetImage(m_DisabledImage, image);
}

void StateImageLabel::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"normalimage")
        SetNormalImage(value);
    else if (name == L"hotimage")
        SetHotImage(value);
    else if (name == L"focusedimage")
        SetFocusedImage(value);
    else if (name == L"disabledimage")
        SetDisabledImage(value);
    else
        CLabelUI::SetAttribute(name, value);
}

void StateImageLabel::DrawStateImage(Platform::Canvas& canvas, const Rect& paint, ImageDrawSpec& state) {
    // Drawing is tried once for a distinct, non-empty state image. A false result from DrawImage
    // falls through to the normal image, and asking for the normal image draws it only once.
    if (&state != &m_NormalImage && !state.empty() && DrawImage(canvas, paint, state))
        return;
    DrawImage(canvas, paint, m_NormalImage);
}

} // namespace UiLib
