/*
 * Reads a file to its end in 64 KiB pieces, into a string or into another RegularFile, and moves
 * ownership of an open handle between objects.
 */
#include "platform/RegularFile.h"

#include <utility>

namespace Platform {

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The file held here is closed first; otherwise it would stay open once the other's handle
        // replaces it.
        Close();
        m_Handle = std::exchange(other.m_Handle, kNone);
        m_Problem = other.m_Problem;
    }
    return *this;
}

bool RegularFile::ReadRest(std::string& bytes) {
    char buffer[64 * 1024];
    for (;;) {
        const long long got = Read(buffer, sizeof buffer);
        if (got <= 0)
            return got == 0;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

bool CopyContent(RegularFile& from, RegularFile& to) {
    char buffer[64 * 1024];
    for (;;) {
        const long long got = from.Read(buffer, sizeof buffer);
        if (got <= 0)
            return got == 0;
        if (!to.WriteAll(buffer, static_cast<size_t>(got)))
            return false;
    }
}

} // namespace Platform
