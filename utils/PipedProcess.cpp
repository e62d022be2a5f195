#include "utils/PipedProcess.h"

// What both systems share; starting, reading and collecting the child are the system's part
// (linux/, windows/).
namespace Utils {

size_t PipedProcess::ReadOutput(char* buffer, size_t size) {
    return readSome(OutputReadEnd(), buffer, size);
}

size_t PipedProcess::ReadError(char* buffer, size_t size) {
    return readSome(ErrorReadEnd(), buffer, size);
}

uint32_t PipedProcess::ExitCode() {
    if (m_ProcessId == 0)
        return kNoExitCode;
    return reap(false) ? m_ExitCode : kStillActive;
}

uint32_t PipedProcess::Wait() {
    if (m_ProcessId == 0)
        return kNoExitCode;
    reap(true);
    return m_ExitCode;
}

} // namespace Utils
