// A package's or an uninstaller's console output as the runners read it: bytes arriving in reads of
// any size, gathered into lines, each line decoded with the code page in force and parsed by both
// key tables. Reads split at random must give the same lines as one read of everything, no line may
// outgrow the reader's bound, and every parse must end in one of the protocol's results.

#include "install/ConsoleLineReader.h"
#include "install/InstallerConsole.h"
#include "install/UnInstallerConsole.h"
#include "tests/fuzz/FuzzInput.h"

#include <clocale>
#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<std::string> Drain(ConsoleLineReader& reader, std::vector<std::string> lines = {}) {
    for (std::string line; reader.NextLine(line);)
        lines.push_back(line);
    return lines;
}

// The lines of `output` when it arrives in pieces of random lengths (at most 2^maxShift - 1 bytes).
std::vector<std::string> ReadInPieces(std::string_view output, unsigned seed, unsigned maxShift) {
    ConsoleLineReader reader;
    std::vector<std::string> lines;
    std::minstd_rand pieces(seed);
    while (!output.empty()) {
        const size_t length = std::min<size_t>(output.size(), pieces() % (size_t{1} << maxShift) + 1);
        reader.Append(output.substr(0, length));
        output.remove_prefix(length);
        lines = Drain(reader, std::move(lines));
    }
    std::string rest;
    if (reader.TakeRest(rest))
        lines.push_back(rest);
    return lines;
}

void CheckResult(int result) {
    if (result != ConsoleProtocol::kGoOn && result != ConsoleProtocol::kSucceeded &&
        result != ConsoleProtocol::kFailed)
        FuzzInput::Finding("a parse ended in a result the protocol does not have");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses how the output is cut into reads; the rest is the output.
    const std::string_view output = FuzzInput::Bytes(data + 1, size - 1);
    const std::vector<std::string> whole = ReadInPieces(output, 1, 31);
    if (ReadInPieces(output, data[0] + 1u, data[0] % 12 + 1) != whole)
        FuzzInput::Finding("reads cut elsewhere gave other lines");

    auto check = [](int32_t, double, const wchar_t* text) {
        if (text == nullptr)
            FuzzInput::Finding("a report without its text");
    };
    CInstallerConsole package(check);
    CUnInstallerConsole uninstaller(check);
    for (const std::string& line : whole) {
        if (line.size() > ConsoleLineReader::kMaxLine)
            FuzzInput::Finding("a line outgrew the reader's bound");
        CheckResult(package.ParseLine(line));
        CheckResult(uninstaller.ParseLine(line));
    }
    return 0;
}
