#pragma once

#include <string>

// Wide text holds UTF-32 where wchar_t is 32 bits (Linux) and UTF-16 where it is 16 bits (Windows),
// in which a character beyond the Basic Multilingual Plane takes two units, a surrogate pair.
namespace Platform {

// Appends one character (a Unicode scalar value) in as many units as this system's wide text needs.
void AppendCharacter(std::wstring& text, char32_t character);

} // namespace Platform
