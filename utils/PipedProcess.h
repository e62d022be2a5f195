#pragma once

#include "utils/Pipe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Utils {

// A child process whose standard output and error run through pipes held by this object; its
// standard input is empty (/dev/null, NUL) and it has no window. Used by one owner thread: launch, read the
// output to its end, wait, close.
class PipedProcess {
public:
    static constexpr size_t kMaxCommandLine = 1023;
    static constexpr uint32_t kStillActive = 259;
    // ExitCode() and Wait() without a launched child, or when someone else reaped it.
    static constexpr uint32_t kNoExitCode = 0xFFFFFFFF;

    // Creates the error and output pipes; throws Utils::Exception when one cannot be created.
    PipedProcess();
    ~PipedProcess();

    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    // Starts arguments[0] in this process's environment and directory. On Linux (searched on PATH
    // when it has no slash) it gets the whole vector as its arguments and `commandLine`, the same call
    // as one text, is kept for logs; on Windows the child reads `commandLine` itself. More than
    // kMaxCommandLine characters is refused before anything starts.
    // Throws Utils::Exception when the child cannot be started; the pipes then stay open for Close.
    void Launch(const std::wstring& commandLine, const std::vector<std::wstring>& arguments);

    const std::wstring& CommandLine() const { return m_CommandLine; }
    uint32_t ProcessId() const { return static_cast<uint32_t>(m_ProcessId); }

    // -1 once closed.
    int OutputReadEnd() const { return m_OutputPipe.ReadEnd(); }
    int ErrorReadEnd() const { return m_ErrorPipe.ReadEnd(); }

    // Blocking reads; 0 at the end of the stream (or on an error, or when the end is closed).
    size_t ReadOutput(char* buffer, size_t size);
    size_t ReadError(char* buffer, size_t size);

    // kStillActive while the child runs, else its exit status: on Linux 128 + the signal that ended
    // it, on Windows the code of the exception that did.
    uint32_t ExitCode();
    // Waits for the child to end and returns the same code as ExitCode().
    uint32_t Wait();
    // Once the child has ended: the signal (Linux) or exception (Windows) that killed it (it crashed
    // or was killed rather than exiting by itself), else 0; and its name ("SIGSEGV",
    // "exception 0xC0000005"), else empty.
    int EndSignal() const { return m_EndSignal; }
    std::wstring EndSignalName() const;

    // Closes every pipe end still open and collects the child if it has ended; a running child is
    // left running (Wait still works).
    void Close();

private:
    // The system's part of Launch, once the call has been checked and m_CommandLine set: starts the
    // child on the pipes' write ends and records its id (and handle). Throws Utils::Exception when it
    // cannot.
    void spawn(const std::vector<std::wstring>& arguments);
    // Collects the child's status once; true when it has ended.
    bool reap(bool block);
    // Reads what is there of a pipe end (-1: closed), waiting for some; 0 at its end or on an error.
    static size_t readSome(int end, char* buffer, size_t size);

    std::wstring m_CommandLine;
    Pipe m_ErrorPipe;
    Pipe m_OutputPipe;
    int32_t m_ProcessId = 0;
    // The system's handle of the child, where the id alone cannot be waited on (Windows).
    std::intptr_t m_ProcessHandle = 0;
    bool m_Reaped = false;
    uint32_t m_ExitCode = kStillActive;
    int m_EndSignal = 0;
};

} // namespace Utils
