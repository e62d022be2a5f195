/*
 * Splits byte chunks at line feeds into a queue of whole lines, carrying an unfinished line across
 * calls; each line's text stops at its first NUL and at kMaxLine bytes.
 */
#include "install/ConsoleLineReader.h"

#include <algorithm>

void ConsoleLineReader::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        size_t feed = bytes.find('\n');
        std::string_view piece = bytes.substr(0, feed);
        if (!m_CutAtNul) {
            size_t nul = piece.find('\0');
            m_CutAtNul = nul != std::string_view::npos;
            // The room left is kMaxLine minus what the line already holds, floored at 0; when no
            // NUL is found, find's npos leaves only that limit.
            m_Current.append(piece.substr(0, std::min(nul, kMaxLine - std::min(kMaxLine, m_Current.size()))));
        }
        if (feed == std::string_view::npos)
            return;
        m_Lines.push_back(std::move(m_Current));
        m_Current.clear();
        m_CutAtNul = false;
        bytes.remove_prefix(feed + 1);
    }
}

bool ConsoleLineReader::NextLine(std::string& line) {
    if (m_Lines.empty())
        return false;
    line = std::move(m_Lines.front());
    m_Lines.pop_front();
    return true;
}

bool ConsoleLineReader::TakeRest(std::string& rest) {
    if (m_Current.empty())
        return false;
    rest = std::move(m_Current);
    m_Current.clear();
    m_CutAtNul = false;
    return true;
}
