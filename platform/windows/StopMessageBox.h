#pragma once

#include <string>

namespace Platform {

// The system's message box with the stop icon and one OK button; returns once the user closed it.
void ShowStopMessageBox(const std::wstring& caption, const std::wstring& text);

} // namespace Platform
