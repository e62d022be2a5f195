/*
 * Checks Platform::IsAcceptedPath against a table: drive paths and network shares pass with '/',
 * '\' or both, while relative, drive-relative, drive-less rooted, device and '\\?\' paths fail, as
 * does any path with a '..' step.
 */
#include "platform/PathRule.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathRule, OnlyDrivesAndSharesWithoutParentStepsWithEitherSeparator) {
    // The last case is built with length 11 so the embedded NUL and the '..' after it stay in the
    // string; judging only up to the NUL would see C:\x.
    const struct {
        std::wstring path;
        bool accepted;
    } cases[] = {
        {L"C:\\", true},
        {L"C:/Program Files/Tovaclip", true},
        {L"d:\\Apps\\.\\Tovaclip\\", true},
        {L"\\\\server\\share\\Tovaclip", true},
        {L"//server/share", true},
        {L"C:\\..x\\x..", true}, // names that merely hold two dots
        {L"", false},
        {L"Tovaclip", false},
        {L"C:Tovaclip", false}, // the drive's own working directory
        {L"\\Tovaclip", false}, // the working directory's drive
        {L"/Tovaclip", false},
        {L"\\\\.\\pipe\\Tovaclip", false},
        {L"\\\\?\\C:\\Tovaclip", false},
        {L"C:\\Apps\\..\\Windows", false},
        {L"C:/Apps/../Windows", false},
        {L"C:\\Apps/..\\Windows", false},
        {L"C:\\Apps\\.. \\Windows", false}, // Windows drops the blank
        {L"C:\\Apps\\...", false},
        {L"\\\\server\\share\\..\\other", false},
        {std::wstring(L"C:\\x\0\\..\\y", 11), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::IsAcceptedPath(c.path), c.accepted) << std::string(c.path.begin(), c.path.end());
}
