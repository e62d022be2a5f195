#pragma once

#include "install/ConsoleLineReader.h"

#include <cstddef>
#include <string>
#include <string_view>

// What a child of the pipeline writes on its standard error: nothing the installer acts on, but kept
// in the diagnostic log for whoever looks into a failed installation. Bounded, so that a chatty
// child cannot flood the log: the first kMaxKept bytes are logged line by line (each line cut to
// kMaxLine), the rest is only counted.
class ConsoleErrorLog {
public:
    static constexpr size_t kMaxKept = 16 * 1024;
    static constexpr size_t kMaxLine = 512;

    ConsoleErrorLog() = default;
    // Logs the unfinished last line and how much was not kept.
    ~ConsoleErrorLog();
    ConsoleErrorLog(const ConsoleErrorLog&) = delete;
    ConsoleErrorLog& operator=(const ConsoleErrorLog&) = delete;

    void Append(std::string_view bytes);

private:
    void keep(const std::string& line);

    ConsoleLineReader m_Lines;
    size_t m_Kept = 0;
    size_t m_Dropped = 0;
};
