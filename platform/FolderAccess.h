#pragma once

#include <string>

namespace Platform {

// Whether this process may make a new file in a folder: tried with a file of its own, removed at once,
// since only the attempt answers for every rule that may apply (modes, access lists, a read-only disk,
// an administrator's rights).
enum class FolderWrite {
    Allowed,
    Denied,  // the system refused: no right to write there, or a read-only disk
    Unknown, // the folder is missing or the attempt failed for another reason
};

struct FolderProbe {
    FolderWrite verdict{FolderWrite::Unknown};
    int systemError{0}; // errno on Linux, the system's error code on Windows; 0 when allowed
};

FolderProbe ProbeFolderWrite(const std::wstring& folder);

} // namespace Platform
