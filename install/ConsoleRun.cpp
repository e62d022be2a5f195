#include "install/ConsoleRun.h"

#include "install/ConsoleChannel.h"
#include "install/ConsoleLineReader.h"
#include "install/ConsoleProtocol.h"
#include "utils/DebugLog.h"
#include "utils/Exception.h"
#include "utils/Executable.h"
#include "utils/PipedProcess.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Between reads while a paced program writes little, as the protocol paces the package's reader.
constexpr auto kReadPause = std::chrono::milliseconds(100);

std::unique_ptr<Utils::PipedProcess> launch(const std::wstring& program, const std::wstring& commandLine,
                                            const std::vector<std::wstring>& arguments) {
    // A downloaded or copied file may have lost its mode.
    if (!Utils::MakeExecutable(program))
        UTILS_LOG(L"cannot make %ls executable\r\n", program.c_str());
    try {
        auto process = std::make_unique<Utils::PipedProcess>();
        process->Launch(commandLine, arguments);
        return process;
    } catch (const Utils::Exception& error) {
        UTILS_LOG(L"%ls did not start: %s\r\n", program.c_str(), error.what());
        return nullptr;
    }
}

// True when a final line was handled.
bool readConsole(Utils::PipedProcess& process, ConsoleReading reading, const ConsoleLineHandler& handleLine) {
    ConsoleChannel channel(process);
    ConsoleLineReader lines;
    std::string chunk;
    std::string line;
    bool finalLineSeen = false;
    while (channel.Read(chunk)) {
        if (finalLineSeen && reading.stopAtFinalLine)
            continue; // the pipe is still emptied, or a program still writing could never exit
        lines.Append(chunk);
        // Every whole line of this read counts, also those after a final line.
        while (lines.NextLine(line))
            finalLineSeen |= handleLine(line) != ConsoleProtocol::kGoOn;
        // A full chunk means more is waiting: no pause then.
        if (reading.paced && !finalLineSeen && chunk.size() < ConsoleChannel::kChunkSize)
            std::this_thread::sleep_for(kReadPause);
    }
    if (!(finalLineSeen && reading.stopAtFinalLine) && lines.TakeRest(line))
        finalLineSeen |= handleLine(line) != ConsoleProtocol::kGoOn;
    return finalLineSeen;
}

} // namespace

ConsoleRunEnd RunWithConsole(const std::wstring& program, const std::wstring& commandLine,
                             const std::vector<std::wstring>& arguments, ConsoleReading reading,
                             const ConsoleLineHandler& handleLine) {
    auto process = launch(program, commandLine, arguments);
    if (!process)
        return {};
    bool finalLineSeen = readConsole(*process, reading, handleLine);
    ConsoleRunEnd end;
    end.exitCode = process->Wait();
    if (finalLineSeen) {
        end.kind = ConsoleRunEnd::Kind::FinalLine;
    } else if (process->EndSignal() != 0) {
        end.kind = ConsoleRunEnd::Kind::Crashed;
        end.signalName = process->EndSignalName();
        UTILS_LOG(L"%ls ended by %ls\r\n", program.c_str(), end.signalName.c_str());
    } else {
        end.kind = ConsoleRunEnd::Kind::Exited;
    }
    return end;
}
