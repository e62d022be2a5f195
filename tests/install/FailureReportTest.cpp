/*
 * Checks how ShortFailureText cuts a package's error message after its code prefix: at most 183
 * UTF-16 units of the message are kept, and a surrogate pair that would straddle that limit is
 * dropped whole.
 */
#include "install/FailureReport.h"

#include <gtest/gtest.h>

TEST(FailureReport, APackagesLongErrorTextIsCutAtACharacterBoundary) {
    const std::wstring prefix = L":1.code=7；2.msg="; // 16 units
    const std::wstring emoji = L"\U0001F600";         // two UTF-16 units
    struct Case {
        const char* name;
        std::wstring message;
        std::wstring expected;
    } cases[] = {
        {"short", L"disk full", prefix + L"disk full"},
        {"exactly at the limit", std::wstring(183, L'x'), prefix + std::wstring(183, L'x')},
        {"one beyond", std::wstring(184, L'x'), prefix + std::wstring(183, L'x')},
        {"far beyond", std::wstring(70000, L'安'), prefix + std::wstring(183, L'安')},
        {"a pair that fits", std::wstring(181, L'x') + emoji, prefix + std::wstring(181, L'x') + emoji},
        {"a pair across the limit", std::wstring(182, L'x') + emoji + L"y", prefix + std::wstring(182, L'x')},
    };
    // With 182 'x' units, the pair needs units 183 and 184, one past the limit, so the pair and
    // the trailing 'y' both go.
    for (const Case& c : cases)
        EXPECT_EQ(ShortFailureText(7.0, c.message), c.expected) << c.name;
}
