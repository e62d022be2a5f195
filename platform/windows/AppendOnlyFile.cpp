#include "platform/AppendOnlyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace Platform {

// A C runtime descriptor over the file: writes in append mode, and not inherited by children.
AppendOnlyFile::AppendOnlyFile(const std::wstring& path) {
    m_Descriptor = _wopen(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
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
