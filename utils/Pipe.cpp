#include "utils/Pipe.h"

#include <utility>

// What both systems share: the ends are C runtime descriptors; creating and closing one is the
// system's part (linux/, windows/).
namespace Utils {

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
