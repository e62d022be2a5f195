#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One run of a program of the pipeline (the package, an uninstaller copy) that speaks the console
// protocol: start it, read its console, wait for it, tell how it ended. Both runners share this; they
// differ only in their keys, their events and how they pace their reading.

// "true" or "false", as the programs' switches take them.
inline const wchar_t* BoolText(bool value) {
    return value ? L"true" : L"false";
}

struct ConsoleReading {
    // Pause 100 ms between reads while the program writes less than a chunk.
    bool paced = false;
    // After the chunk that held a final line, the rest of the output is read but not handled.
    bool stopAtFinalLine = false;
};

struct ConsoleRunEnd {
    enum class Kind {
        NotStarted, // the program could not be started (a command line over 1023 characters included)
        FinalLine,  // it wrote a final line ("State=" or "Error=" with an outcome)
        Exited,     // it exited by itself without a final line, whatever its exit code
        Crashed,    // it ended by a signal without a final line: a crash, or killed
    };
    Kind kind = Kind::NotStarted;
    uint32_t exitCode = 0;     // its exit status; for a crash 128 + the signal
    std::wstring signalName{}; // for a crash, the signal ("SIGSEGV")
};

// Returns ConsoleProtocol::kGoOn, kSucceeded or kFailed for one whole line of output (bytes as the
// program wrote them, without the line feed).
using ConsoleLineHandler = std::function<int(const std::string& line)>;

// Makes `program` executable, starts it with `arguments` (`commandLine` is the same call as one text,
// logged and limited to 1023 characters), hands every whole line of its output to `handleLine`,
// and waits for it to end. Its standard input is empty and its standard error goes to the
// diagnostic log.
ConsoleRunEnd RunWithConsole(const std::wstring& program, const std::wstring& commandLine,
                             const std::vector<std::wstring>& arguments, ConsoleReading reading,
                             const ConsoleLineHandler& handleLine);
