#pragma once

#include <optional>
#include <string_view>

// Reading the raw header lines libcurl hands to a header hook.
namespace Platform {

// Header names and tokens compare without regard to ASCII case.
bool SameToken(std::string_view a, std::string_view b);

// The value of header `name` (compared without case) in one raw header line, blanks and the line end
// taken off; nothing when the line is another header.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name);

// The status of an answer's first line ("HTTP/1.1 302 Found" gives 302); nothing for any other line.
std::optional<long> AnswerStatus(std::string_view line);

} // namespace Platform
