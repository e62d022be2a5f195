#pragma once

#include "platform/windows/DialogStop.h"

#include <optional>
#include <string>

// The system's two folder dialogs, each shown modally over `owner` (which they disable meanwhile)
// on the calling thread, which must have COM in the single-threaded model. The folder comes back
// with '/' separators; nothing when the user cancelled or `stop` ended the dialog.
namespace Platform::FolderDialogs {

// The common item dialog picking folders. False when it cannot be created (`folder` is then left
// alone): the system is too old for it, or it is not registered.
bool AskWithItemDialog(HWND owner, const std::wstring& title, DialogStop& stop,
                       std::optional<std::wstring>& folder);

// The older folder browser, which every system has.
std::optional<std::wstring> AskWithBrowser(HWND owner, const std::wstring& title, DialogStop& stop);

} // namespace Platform::FolderDialogs
