/*
 * Table test of Platform::IsAcceptedPath: a path passes only if it starts with '/' and no
 * component is exactly '..', while '.' components and names merely holding dots pass.
 */
#include "platform/PathRule.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathRule, OnlyAbsolutePathsWithoutParentSteps) {
    // The last row's explicit length of 14 keeps the embedded null in the string, so the '..'
    // after it must still be seen.
    const struct {
        std::wstring path;
        bool accepted;
    } cases[] = {
        {L"/", true},
        {L"/opt/Tovaclip", true},
        {L"/opt/./Tovaclip/", true},
        {L"/opt/..x/x..", true}, // names that merely hold two dots
        {L"/opt/...", true},
        {L"", false},
        {L"Tovaclip", false},
        {L"./Tovaclip", false},
        {L"~/Tovaclip", false},
        {L"..", false},
        {L"/..", false},
        {L"/opt/../etc", false},
        {L"/opt/Tovaclip/..", false},
        {L"C:\\Program Files", false}, // a Windows path is relative here
        {std::wstring(L"/opt/x\0/../etc", 14), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::IsAcceptedPath(c.path), c.accepted) << std::string(c.path.begin(), c.path.end());
}
