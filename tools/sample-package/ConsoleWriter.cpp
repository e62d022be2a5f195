/*
 * Writes the sample package's console-protocol lines, with CRLF ends in the crlf style. The text
 * is in code page 936 once an "Encode=936" line has gone out in the cp936 style. In the split
 * style each line goes out in pieces a short pause apart, so the reader sees partial lines and cut
 * characters.
 */
#include "tools/sample-package/ConsoleWriter.h"

#include "tools/sample-package/System.h"

#include <chrono>
#include <set>
#include <thread>

namespace {

constexpr auto kPiecePause = std::chrono::milliseconds(20);

// Where a split line is cut: after its first few bytes, and inside its first multi-byte character
// (else two thirds in).
std::set<size_t> cutPoints(const std::string& bytes) {
    std::set<size_t> cuts{3};
    size_t lead = 0;
    while (lead < bytes.size() && static_cast<unsigned char>(bytes[lead]) < 0x80)
        ++lead;
    // For "Progress=0.1\n" (13 bytes, all ASCII) lead reaches 13, so the cuts are 3 and 13*2/3 =
    // 8; a first non-ASCII byte at 6 gives cuts 3 and 7.
    cuts.insert(lead + 1 < bytes.size() ? lead + 1 : bytes.size() * 2 / 3);
    return cuts;
}

} // namespace

void ConsoleWriter::Raw(const std::string& bytes) {
    WriteOutput(bytes.data(), bytes.size());
}

void ConsoleWriter::Line(const std::string& text) {
    std::string bytes = (m_Encoding936 ? ToCodePage936(text) : text) + (m_Style.crlf ? "\r\n" : "\n");
    // Checked after the line is encoded, so the Encode line itself goes out unconverted and only
    // the lines after it in 936.
    if (text == "Encode=936" && m_Style.cp936)
        m_Encoding936 = true;
    if (!m_Style.split) {
        Raw(bytes);
        return;
    }
    size_t from = 0;
    for (size_t cut : cutPoints(bytes)) {
        // Cuts at or before the current start, or at the end, are skipped, so no piece is empty.
        if (cut <= from || cut >= bytes.size())
            continue;
        Raw(bytes.substr(from, cut - from));
        std::this_thread::sleep_for(kPiecePause);
        from = cut;
    }
    Raw(bytes.substr(from));
}
