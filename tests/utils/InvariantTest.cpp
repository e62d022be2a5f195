#include "utils/Invariant.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

TEST(Invariant, AConditionThatHoldsIsEvaluatedOnceAndPasses) {
    int evaluations = 0;
    UTILS_INVARIANT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
}

// Whatever the build: the condition as written and its place on standard error, then an abort.
TEST(InvariantDeathTest, ABrokenConditionNamesItselfAndItsPlaceAndAborts) {
    const std::vector<int> table(3);
    const std::size_t index = table.size();
    const int line = __LINE__ + 1;
    const auto indexPastTheEnd = [&] { UTILS_INVARIANT(index < table.size()); };
    EXPECT_EXIT(indexPastTheEnd(), TestSupport::EndedByAbort,
                "Broken invariant: index < table\\.size\\(\\) at .*InvariantTest\\.cpp:" +
                    std::to_string(line));
}

} // namespace
