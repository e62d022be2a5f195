/*
 * Reads a piped child's output chunk by chunk, draining its error stream into a bounded log in the
 * same wait, until both streams close or the child has exited and a round brings nothing.
 */
#include "install/ConsoleChannel.h"

#include "utils/WaitReadable.h"

bool ConsoleChannel::Read(std::string& chunk) {
    while (!(m_OutputEnded && m_ErrorEnded)) {
        // A stream that has already ended is passed as -1, so it is no longer waited on.
        std::vector<bool> ready = Utils::WaitReadable(
            {m_OutputEnded ? -1 : m_Process.OutputReadEnd(), m_ErrorEnded ? -1 : m_Process.ErrorReadEnd()},
            kRoundMilliseconds);
        if (ready[1])
            m_ErrorEnded = !drainError();
        if (ready[0]) {
            char buffer[kChunkSize];
            size_t size = m_Process.ReadOutput(buffer, sizeof buffer);
            if (size > 0) {
                chunk.assign(buffer, size);
                return true;
            }
            m_OutputEnded = true;
        }
        // The exit is checked only after a silent round, and reading ends only at the next silent
        // round, so output written just before the exit is still read.
        if (!ready[0] && !ready[1]) {
            if (m_ChildEnded)
                return false;
            m_ChildEnded = m_Process.ExitCode() != Utils::PipedProcess::kStillActive;
        }
    }
    return false;
}

bool ConsoleChannel::drainError() {
    char buffer[4096];
    size_t size = m_Process.ReadError(buffer, sizeof buffer);
    m_ErrorLog.Append(std::string_view(buffer, size));
    return size > 0;
}
