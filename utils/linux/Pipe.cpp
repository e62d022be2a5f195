#include "utils/Pipe.h"

#include "utils/DebugLog.h"
#include "utils/Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Utils {

Pipe::Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        UTILS_LOG(L"pipe2 failed: %d\r\n", errno);
        throw Exception();
    }
    m_ReadEnd = ends[0];
    m_WriteEnd = ends[1];
}

void Pipe::closeEnd(int& end) {
    if (end >= 0) {
        // Linux releases the descriptor even when close reports EINTR, so it is never retried.
        ::close(end);
        end = -1;
    }
}

} // namespace Utils
