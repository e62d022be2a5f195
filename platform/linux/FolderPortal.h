#pragma once

#include <string>

namespace Platform {

// What the desktop's file-chooser portal said when asked for a folder.
struct PortalFolderAnswer {
    enum class Outcome {
        NoPortal, // no session bus, or no portal answered: another dialog may be tried
        Chosen,
        Cancelled, // the user closed the dialog, or the caller stopped waiting
    };
    Outcome outcome = Outcome::NoPortal;
    std::string folder; // a local path, for Chosen
};

// Asks the portal on the session bus for a directory and waits for the user's answer, or until
// `stopDescriptor` becomes readable (the dialog is then closed). `parentWindow` names the owner in
// the portal's form ("x11:<hex id>"), or is empty.
PortalFolderAnswer AskPortalForFolder(const std::string& title, const std::string& parentWindow,
                                      int stopDescriptor);

// The local path of a "file://" URI (percent escapes decoded); empty for any other URI.
std::string LocalPathOfUri(const std::string& uri);

} // namespace Platform
