#pragma once

#include "install/EarlierInstallation.h"

#include <cstddef>
#include <string>

// The rules that pick the installation directory and decide whether the earlier installation is
// uninstalled first. Callers pass administrator facts read just before (AdminFacts::Read()).

// Directories proposed or derived here are cut to this length, as Windows path buffers (MAX_PATH) cut them.
inline constexpr size_t kMaxDirectoryLength = 259;

// `folder` and `name` with one separator between them.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// The per-user data folder ("APPDATA": the variable, else $XDG_DATA_HOME, else ~/.local/share); empty
// when it is too long for a MAX_PATH buffer, which is when Windows could not read it either.
std::wstring PerUserDataFolder();

// The earlier installation's directory while its uninstaller is still there; else, for an
// administrator at the console running the installer elevated, the per-user data folder's
// "parvo/Tovaclip"; else the program-files folder's "Tovaclip".
std::wstring DefaultInstallDirectory(const EarlierInstallation& earlier, const AdminFacts& facts);

// Whether `directory` names the same folder as `defaultDirectory`. Compared lexically: "/./", repeated
// or trailing separators and '\' written for '/' do not matter; letter case and links do. A path that
// is not absolute, or has a ".." step, names no folder and matches nothing.
bool NamesSameDirectory(const std::wstring& directory, const std::wstring& defaultDirectory);

// Whether the text of the directory field names the default directory.
bool IsDefaultInstallDirectory(const std::wstring& directory, const EarlierInstallation& earlier,
                               const AdminFacts& facts);

// The directory to install into for the text of the directory field: the default when the text names
// it, else a "Tovaclip" folder inside the folder the user picked; empty (an invalid path) when the
// text is not an absolute path without ".." steps.
std::wstring CustomInstallDirectory(const std::wstring& fieldText, const EarlierInstallation& earlier,
                                    const AdminFacts& facts);

// True when installing into `chosenDirectory` keeps the earlier installation (no uninstall): only into
// its own directory, and only when its hand-over file says [Uninstall] IsOverride=false exactly.
bool KeepsEarlierInstallation(const std::wstring& chosenDirectory, const EarlierInstallation& earlier);
