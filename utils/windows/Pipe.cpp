#include "utils/Pipe.h"

#include "utils/DebugLog.h"
#include "utils/Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>

// The ends are C runtime descriptors over an anonymous pipe, not inherited by children; a child
// gets its end through a handle made inheritable for it alone (see PipedProcess).
namespace Utils {
namespace {

constexpr unsigned kPipeBytes = 64 * 1024;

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

void Pipe::closeEnd(int& end) {
    if (end >= 0) {
        _close(end);
        end = -1;
    }
}

} // namespace Utils
