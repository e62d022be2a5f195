#pragma once

#include <string>
#include <string_view>

namespace Platform {

// Replaces the file at `path` with `bytes` so that a reader, or the next start after a crash, sees
// either the old content or the new one, never a mixture: the bytes go to a temporary file in the
// same folder, reach the disk, and are renamed over the target. An existing file keeps its mode.
// False, with the target untouched and no temporary file left, when any step fails or anything but a
// regular file (a link, a pipe, a device, a folder) has the target's name.
bool ReplaceFileAtomically(const std::wstring& path, std::string_view bytes);

// Renames the finished file `from` onto `to` in one step, replacing a file already there, so that
// there is never a moment without either. False, with both left as they were, when it cannot
// (anything but a regular file at `to`, such as a folder or a link; another volume).
bool MoveFileOnto(const std::wstring& from, const std::wstring& to);

} // namespace Platform
