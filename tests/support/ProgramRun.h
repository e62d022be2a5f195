#pragma once

#include "tests/support/TestSupport.h"
#include "utils/PipedProcess.h"
#include "utils/WaitReadable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

// Runs a program with `arguments` (the program first) through the installer's own child-process
// facility, which works alike on every system, no shell involved: what it wrote to its standard
// output and error (in the order read) and its exit status. A child whose streams do not end within
// the deadline fails the test.
inline CommandResult RunProgram(const std::vector<std::filesystem::path>& arguments) {
    std::vector<std::wstring> words;
    std::wstring commandLine;
    for (const auto& argument : arguments) {
        words.push_back(argument.wstring());
        // The program in the system's own form, quoted; the rest quoted only where the Windows
        // argument rules need it, as some programs (the command processor) read switches unquoted.
        const std::wstring word = commandLine.empty()
                                      ? std::filesystem::path(argument).make_preferred().wstring()
                                      : argument.wstring();
        const bool quoted =
            commandLine.empty() || word.empty() || word.find_first_of(L" \t") != std::wstring::npos;
        commandLine += (commandLine.empty() ? L"" : L" ") + (quoted ? L"\"" + word + L"\"" : word);
    }
    CommandResult result;
    Utils::PipedProcess process;
    process.Launch(commandLine, words);
    bool open[] = {true, true};
    while (open[0] || open[1]) {
        const std::vector<bool> ready = Utils::WaitReadable(
            {open[0] ? process.OutputReadEnd() : -1, open[1] ? process.ErrorReadEnd() : -1}, 10000);
        if (!ready[0] && !ready[1]) {
            ADD_FAILURE() << "the streams of " << arguments.front().string() << " did not end";
            return result;
        }
        char buffer[4096];
        for (int stream = 0; stream < 2; ++stream) {
            if (!ready[stream])
                continue;
            const size_t n = stream == 0 ? process.ReadOutput(buffer, sizeof buffer)
                                         : process.ReadError(buffer, sizeof buffer);
            open[stream] = n > 0;
            result.output.append(buffer, n);
        }
    }
    result.status = static_cast<int>(process.Wait());
    return result;
}

} // namespace TestSupport
