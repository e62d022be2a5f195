/*
 * Converts between Answer values and their lower-case names through the one table kNames, so
 * parsing and naming always agree.
 */
#include "tools/analytics-collector/Answer.h"

namespace AnalyticsCollector {
namespace {

struct Named {
    Answer answer;
    const char* name;
};
constexpr Named kNames[] = {
    {Answer::Ok, "ok"},       {Answer::Fail, "fail"},           {Answer::Empty, "empty"},
    {Answer::Stall, "stall"}, {Answer::Alternate, "alternate"}, {Answer::Slow, "slow"},
    {Answer::Huge, "huge"}};

} // namespace

std::optional<Answer> ParseAnswer(std::string_view text) {
    for (const Named& named : kNames)
        if (text == named.name)
            return named.answer;
    // Matching is exact and case-sensitive, so "OK" or " ok" gives nullopt.
    return std::nullopt;
}

std::string AnswerName(Answer answer) {
    for (const Named& named : kNames)
        if (answer == named.answer)
            return named.name;
    // Reached only by a value that has no entry in kNames.
    return "?";
}

} // namespace AnalyticsCollector
