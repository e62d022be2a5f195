#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Platform {

// Asks the user for a folder without holding up the caller's thread: on Linux the desktop's
// file-chooser portal (directory mode, over the session bus) when it answers, else zenity, else
// kdialog; on Windows the system's folder dialog, owned by the parent window, which it disables while
// it is open. The answer goes to `answered`, once, on the picker's own thread: the chosen folder, or
// nothing when the user cancelled or no dialog could be shown. Destroying the picker closes a dialog
// still open and waits for its thread, so the callback never runs after that.
class FolderPicker {
public:
    using Answer = std::function<void(std::optional<std::wstring>)>;

    // `parentWindow`: the owner as other programs name it (ExternalWindowId), or empty.
    FolderPicker(const std::wstring& title, const std::string& parentWindow, Answer answered);
    ~FolderPicker();
    FolderPicker(const FolderPicker&) = delete;
    FolderPicker& operator=(const FolderPicker&) = delete;

private:
    // The running dialog's thread and what ends it early, each system's own.
    struct Asking;
    std::unique_ptr<Asking> m_Asking;
};

} // namespace Platform
