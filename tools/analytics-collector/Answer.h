#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace AnalyticsCollector {

// How the collector answers posts: accept (200, records written), fail (500), answer without content
// (204), never answer (stall), fail and accept in turn, failing first (alternate), accept only after
// kSlowAnswerMilliseconds, longer than a sender's 3-second time-out (slow), or accept with an answer
// of kHugeAnswerBytes, far more than an acknowledgement (huge).
enum class Answer { Ok, Fail, Empty, Stall, Alternate, Slow, Huge };

inline constexpr int kSlowAnswerMilliseconds = 3500;
inline constexpr size_t kHugeAnswerBytes = 8 * 1024 * 1024;

std::optional<Answer> ParseAnswer(std::string_view text);
std::string AnswerName(Answer answer);

} // namespace AnalyticsCollector
