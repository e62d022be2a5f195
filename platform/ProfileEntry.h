#pragma once

#include <string>
#include <string_view>

// The rules for names and values in a profile file that every implementation of ProfileFile.h
// applies before it touches the file.
namespace Platform {

// `text` without the blanks (spaces and tabs) around it, as names and values are compared and stored.
std::wstring_view TrimProfileBlanks(std::wstring_view text);

// False for values that cannot be stored (a line break) and for names that cannot be (empty, '=' in
// a key, ']' in a section, a key that would read as a comment or section).
bool IsStorableProfileEntry(const std::wstring& section, const std::wstring& key, const std::wstring& value);

} // namespace Platform
