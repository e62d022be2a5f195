#pragma once

#include <string>

namespace Utils {

// The installer's own folder inside the user's temporary path, with a trailing separator: a private
// folder (see PrivateFolder). Empty when none can be had.
std::wstring GetTempDir();

// A folder that only the effective user can write, with a trailing separator: `parent`/`name`, made
// with mode 0700 when missing, or kept when it already is a real directory (not a link) of this user
// that nobody else may write. A folder of that name that fails the check is never used: another user
// of a shared parent (the temporary path, the shared documents) may have made it to catch our files.
// A fresh folder "`name`.XXXXXX" beside it serves instead. Empty when neither can be had.
std::wstring PrivateFolder(const std::wstring& parent, const std::wstring& name);

// Creates every missing level of `path`. True when all of them exist afterwards; false for a path
// longer than 260 characters or a level that cannot be created (levels made so far stay).
bool CreateDirectories(const std::wstring& path);

// Removes the file (a link itself, never its target) at `path`. True when nothing is there afterwards.
bool RemoveFile(const std::wstring& path);

bool DirectoryExists(const std::wstring& path);
bool FileExists(const std::wstring& path);

} // namespace Utils
