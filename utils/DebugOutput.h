#pragma once

#include <string_view>

namespace Utils {

// Writes finished text on the system's debugger output channel in one piece: standard error on
// Linux, the debugger's channel on Windows.
void WriteDebugText(std::wstring_view text);

} // namespace Utils
