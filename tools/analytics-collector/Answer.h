#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace AnalyticsCollector {

// How the collector answers posts: accept (200, records written), fail (500), answer without content
// (204), never answer (stall), fail and accept in turn, failing first (alternate), or accept only after
// kSlowAnswerMilliseconds, longer than a sender's 3-second time-out (slow).
enum class Answer { Ok, Fail, Empty, Stall, Alternate, Slow };

inline constexpr int kSlowAnswerMilliseconds = 3500;

std::optional<Answer> ParseAnswer(std::string_view text);
std::string AnswerName(Answer answer);

} // namespace AnalyticsCollector
