#pragma once

#include <string>

namespace Platform {

// The one rule for paths that reach the installer from outside (the directory field, the package's
// console, the registry, settings, the environment): a path is used only when it is absolute and has
// no ".." step, so that neither the working directory nor a climb out of a folder decides where a file
// lands. Absolute is "/..." on Linux; a drive and a separator ("C:\", "C:/") or a share
// ("\\server\share") on Windows, where either separator divides steps. A NUL inside is refused too:
// the system would see a shorter path than the one checked.
bool IsAcceptedPath(const std::wstring& path);

} // namespace Platform
