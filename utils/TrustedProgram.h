#pragma once

#include <string>

namespace Utils {

// True when nobody but this user and the administrator can have put the program at `path` or changed
// it: a regular file (a link is not looked through) that, like the folder holding it, belongs to this
// user or to the administrator and may be written by nobody else. A program found through settings
// another user can write (an earlier installation's uninstaller) is run only then.
bool IsTrustedProgram(const std::wstring& path);

} // namespace Utils
