#include "platform/AppendOnlyFile.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace Platform {

// A C runtime descriptor over a handle that only appends. Others may read, write, and replace or
// delete the file meanwhile (the staging file is replaced whole while crash records may still be
// added to it), as on Linux; children do not inherit it.
AppendOnlyFile::AppendOnlyFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    m_Descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (m_Descriptor < 0)
        CloseHandle(file);
}

AppendOnlyFile::~AppendOnlyFile() {
    if (m_Descriptor >= 0)
        _close(m_Descriptor);
}

bool AppendOnlyFile::Append(const char* data, size_t size) noexcept {
    if (m_Descriptor < 0)
        return false;
    const int savedErrno = errno; // the interrupted code may be about to read it
    bool complete = true;
    while (size > 0) {
        const unsigned chunk = size > 0x40000000 ? 0x40000000u : static_cast<unsigned>(size);
        int written = _write(m_Descriptor, data, chunk);
        if (written <= 0) {
            complete = false;
            break;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    errno = savedErrno;
    return complete;
}

} // namespace Platform
