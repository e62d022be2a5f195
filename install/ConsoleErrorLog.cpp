/*
 * Logs a child's standard error line by line up to a byte limit and counts the rest, then writes
 * the unfinished last line and the dropped count when destroyed.
 */
#include "install/ConsoleErrorLog.h"

#include "utils/DebugLog.h"

#include <algorithm>

ConsoleErrorLog::~ConsoleErrorLog() {
    std::string line;
    if (m_Lines.TakeRest(line))
        keep(line);
    if (m_Dropped > 0)
        UTILS_LOG(L"standard error: %zu more bytes not kept\r\n", m_Dropped);
}

void ConsoleErrorLog::Append(std::string_view bytes) {
    size_t room = kMaxKept - m_Kept;
    // For example, with 100 bytes of room and 300 bytes arriving, 100 are kept and 200 are counted
    // as dropped.
    m_Dropped += bytes.size() - std::min(bytes.size(), room);
    m_Kept += std::min(bytes.size(), room);
    m_Lines.Append(bytes.substr(0, room));
    std::string line;
    while (m_Lines.NextLine(line))
        keep(line);
}

void ConsoleErrorLog::keep(const std::string& line) {
    UTILS_LOG(L"standard error: %s\r\n", line.substr(0, kMaxLine).c_str());
}
