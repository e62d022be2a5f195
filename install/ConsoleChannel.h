#pragma once

#include "install/ConsoleErrorLog.h"
#include "utils/PipedProcess.h"

#include <cstddef>
#include <string>

// The standard output of a launched child, read in chunks until it ends. The child's standard error
// is read at the same time and kept in the diagnostic log: a child that writes much there would
// otherwise fill a pipe nobody reads and never exit.
class ConsoleChannel {
public:
    static constexpr size_t kChunkSize = 1024;
    // How often the child's state is looked at while it writes nothing.
    static constexpr int kRoundMilliseconds = 100;

    explicit ConsoleChannel(Utils::PipedProcess& process) : m_Process(process) {}

    // The next chunk of at most kChunkSize bytes of the output, as soon as any arrives. False once
    // both streams have ended: every writer has closed them, or the child has ended and a whole round
    // brought nothing more. The second case ends the reading when a process the child started still
    // holds the pipes, which would otherwise keep the runner (and the installer's shutdown) waiting
    // for it.
    bool Read(std::string& chunk);

private:
    // Reads what the error stream has now; false at its end.
    bool drainError();

    Utils::PipedProcess& m_Process;
    ConsoleErrorLog m_ErrorLog;
    bool m_OutputEnded = false;
    bool m_ErrorEnded = false;
    bool m_ChildEnded = false;
};
