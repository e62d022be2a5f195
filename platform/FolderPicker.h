#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace Platform {

// Asks the user for a folder without holding up the caller's thread: the desktop's file-chooser
// portal (directory mode, over the session bus) when it answers, else zenity, else kdialog. The
// answer goes to `answered`, once, on the picker's own thread: the chosen folder, or nothing when
// the user cancelled or no dialog could be shown. Destroying the picker closes a dialog still open
// and waits for its thread, so the callback never runs after that.
class FolderPicker {
public:
    using Answer = std::function<void(std::optional<std::wstring>)>;

    // `parentWindow`: the owner as other programs name it (ExternalWindowId), or empty.
    FolderPicker(const std::wstring& title, const std::string& parentWindow, Answer answered);
    ~FolderPicker();
    FolderPicker(const FolderPicker&) = delete;
    FolderPicker& operator=(const FolderPicker&) = delete;

private:
    int m_StopDescriptor = -1;
    std::thread m_Thread;
};

} // namespace Platform
