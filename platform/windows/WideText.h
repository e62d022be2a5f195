#pragma once

#include <string>

// Windows' own functions take UTF-16 text: on Windows, wchar_t is 16 bits and std::wstring already
// holds it, so a wide text goes to them as it is.
namespace Platform::WindowsText {

// A copy with every '/' turned into '\\', for the few functions that take no other separator
// (the shell, the profile files). The rest of the program writes '/', which Windows accepts.
inline std::wstring WithBackslashes(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// The program's own form of a path that Windows handed out: separators are '/'.
inline std::wstring WithSlashes(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return path;
}

} // namespace Platform::WindowsText
