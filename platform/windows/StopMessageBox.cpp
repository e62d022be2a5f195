/*
 * Shows a modal stop-icon message box and blocks until it is dismissed.
 */
#include "platform/windows/StopMessageBox.h"

#include <windows.h>

namespace Platform {

void ShowStopMessageBox(const std::wstring& caption, const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

} // namespace Platform
