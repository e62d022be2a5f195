#pragma once

#include "platform/RegularFile.h"

#include <cstddef>
#include <string>

namespace Platform {

// A file held open for appending. Append allocates nothing and takes no lock, so a crash handler
// running in a signal handler may call it.
class AppendOnlyFile {
public:
    // Opens `path` for appending, creating it (not its folder) when missing. Only a regular file is
    // taken (see RegularFile): a link or a pipe at the name leaves the file closed.
    explicit AppendOnlyFile(const std::wstring& path) : m_File(path, FileOpening::Append) {}

    bool IsOpen() const { return m_File.IsOpen(); }
    // Writes all of `data` at the end of the file; false when that failed.
    bool Append(const char* data, size_t size) noexcept { return m_File.WriteAll(data, size); }

private:
    RegularFile m_File;
};

} // namespace Platform
