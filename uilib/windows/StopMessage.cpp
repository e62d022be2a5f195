/*
 * Hands the caption and text straight to the platform's stop message box.
 */
#include "uilib/StopMessage.h"

#include "platform/windows/StopMessageBox.h"

namespace UiLib {

void ShowStopMessage(const std::wstring& caption, const std::wstring& text) {
    Platform::ShowStopMessageBox(caption, text);
}

} // namespace UiLib
