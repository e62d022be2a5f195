/*
 * Parses the raw header lines libcurl hands to a header hook: SameToken compares ASCII without
 * case, HeaderValue takes out one named header's value, and AnswerStatus reads the code of a
 * status line. Each works on one line alone and keeps no state.
 */
#include "platform/HttpHeader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Platform {
bool SameToken(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
    // The name must be followed at once by ':', so a line no longer than the name, or with a blank
    // before the colon, counts as another header.
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !SameToken(line.substr(0, name.size()), name))
        return std::nullopt;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() &&
           (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

std::optional<long> AnswerStatus(std::string_view line) {
    if (!line.starts_with("HTTP/"))
        return std::nullopt;
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    long status = 0;
    const char* first = line.data() + blank + 1;
    // For "HTTP/1.1 302 Found", first points at "302" and from_chars stops at the next blank, so
    // the reason phrase is never read; no digits there gives nothing.
    auto [end, error] = std::from_chars(first, line.data() + line.size(), status);
    if (error != std::errc() || end == first)
        return std::nullopt;
    return status;
}

} // namespace Platform
