#pragma once

#include <string>

namespace UiLib {

// Tells the user of an error the program cannot go on from, beside the stop sign, and returns once
// they have dismissed it: on Windows the system's message box, on Linux a small window of the
// framework's own that needs nothing from the skin (the skin may be what failed). Only for a
// display that reaches a screen; with the headless one nobody could dismiss it.
void ShowStopMessage(const std::wstring& caption, const std::wstring& text);

} // namespace UiLib
