#include "utils/DebugOutput.h"

#include <windows.h>

#include <string>

namespace Utils {

void WriteDebugText(std::wstring_view text) {
    const std::wstring line(text); // the channel takes NUL-terminated text
    OutputDebugStringW(line.c_str());
}

} // namespace Utils
