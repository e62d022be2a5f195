#include "utils/Pipe.h"

#include "utils/DebugLog.h"
#include "utils/Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <utility>

// The ends are C runtime descriptors over an anonymous pipe, not inherited by children; a child
// gets its end through a handle made inheritable for it alone (see PipedProcess).
namespace Utils {
namespace {

constexpr unsigned kPipeBytes = 64 * 1024;

void closeEnd(int& end) {
    if (end >= 0) {
        _close(end);
        end = -1;
    }
}

} // namespace

Pipe::Pipe() {
    int ends[2];
    if (_pipe(ends, kPipeBytes, _O_BINARY | _O_NOINHERIT) != 0) {
        UTILS_LOG(L"_pipe failed: %d\r\n", errno);
        throw Exception();
    }
    m_ReadEnd = ends[0];
    m_WriteEnd = ends[1];
}

Pipe::~Pipe() {
    Close();
}

Pipe::Pipe(Pipe&& other) noexcept
    : m_WriteEnd(std::exchange(other.m_WriteEnd, -1)), m_ReadEnd(std::exchange(other.m_ReadEnd, -1)) {}

Pipe& Pipe::operator=(Pipe&& other) noexcept {
    if (this != &other) {
        Close();
        m_WriteEnd = std::exchange(other.m_WriteEnd, -1);
        m_ReadEnd = std::exchange(other.m_ReadEnd, -1);
    }
    return *this;
}

void Pipe::CloseRead() {
    closeEnd(m_ReadEnd);
}

void Pipe::CloseWrite() {
    closeEnd(m_WriteEnd);
}

void Pipe::Close() {
    CloseWrite();
    CloseRead();
}

} // namespace Utils
