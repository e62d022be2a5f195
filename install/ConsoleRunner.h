#pragma once

#include "install/ConsoleRun.h"
#include "install/ConsoleSide.h"
#include "utils/Thread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What both runners share: the program's call, the worker that runs it and hands its console to the
// runner's side of the protocol, and the events of a run that no final line ended. Its owner declares
// it after everything the worker uses, so that the worker is joined before any of that is destroyed.
class ConsoleRunner {
public:
    // How a program is called: `arguments[0]` is the program; `commandLine` is the same call as one
    // text, logged and limited.
    struct Call {
        std::wstring commandLine;
        std::vector<std::wstring> arguments;
    };

    // The events of a run that ended without a final line.
    struct EndEvents {
        int32_t notStarted; // value 2.0: the program could not be started
        int32_t exited;     // value 1.0: it exited by itself, whatever its exit code
        int32_t crashed;    // value: its exit status; text: crashedText, the signal's name, "）"
        const wchar_t* crashedText;
    };

    ConsoleRunner(ConsoleSide& console, std::wstring workerName, ConsoleReading reading, EndEvents events);
    // Waits for the worker.
    ~ConsoleRunner();

    ConsoleRunner(const ConsoleRunner&) = delete;
    ConsoleRunner& operator=(const ConsoleRunner&) = delete;

    // Waits for an earlier run, takes `call`, logs its command line and calls `body` on a new worker;
    // returns at once. When no thread can be created, nothing runs and nothing is reported.
    void Start(Call call, std::function<uint32_t()> body);

    // On the worker: runs the call to its end, its console read into the side, and reports how it
    // ended unless a final line did.
    void RunProgram();

    const std::wstring& CommandLine() const { return m_Call.commandLine; }

private:
    ConsoleSide& m_Console;
    std::wstring m_WorkerName;
    ConsoleReading m_Reading;
    EndEvents m_EndEvents;
    Call m_Call;
    std::unique_ptr<Utils::Thread> m_Worker;
};
