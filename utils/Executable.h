#pragma once

#include <string>

namespace Utils {

// Gives a downloaded or copied program of this user the mode 0755 so that it can be started. A link
// is not followed and another user's file is left alone: false then, as when the mode cannot be set
// (the start then fails and is reported as such).
bool MakeExecutable(const std::wstring& path);

// Copies the program `source` to `target` as a new file of this user with the mode 0755. The copy is
// written under a fresh name beside `target` and renamed over it, so a link at `target` is replaced,
// never followed, and nothing is written through it. False, with `target` untouched, when `target`
// is another user's file or anything fails.
bool CopyProgram(const std::wstring& source, const std::wstring& target);

} // namespace Utils
