#include "utils/PipedProcess.h"

#include "utils/DebugLog.h"
#include "utils/Exception.h"

// What both systems share; starting, reading and collecting the child are the system's part
// (linux/, windows/).
namespace Utils {

PipedProcess::PipedProcess() = default;

PipedProcess::~PipedProcess() {
    Close();
}

void PipedProcess::Launch(const std::wstring& commandLine, const std::vector<std::wstring>& arguments) {
    if (commandLine.size() > kMaxCommandLine) {
        UTILS_LOG(L"command line of %zu characters refused\r\n", commandLine.size());
        throw Exception(L"command line longer than 1023 characters");
    }
    if (m_ProcessId != 0)
        throw Exception(L"process already launched");
    m_CommandLine = commandLine;
    if (arguments.empty())
        throw Exception(L"no program to launch");
    spawn(arguments);
    // Only the child holds these now, so reading the output ends when the child and its
    // descendants have closed it.
    m_OutputPipe.CloseWrite();
    m_ErrorPipe.CloseWrite();
}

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
