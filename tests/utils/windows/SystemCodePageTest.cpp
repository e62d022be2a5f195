#include "utils/TextConversion.h"

#include <windows.h>

#include <gtest/gtest.h>

// Code page 0 is the system's ANSI code page here, whichever it is (1252 under Wine's default
// locale, 936 on a Chinese system).
TEST(TextConversion, TheSystemCodePageIsTheAnsiCodePage) {
    const std::wstring text = L"C:/Program Files/Tovaclip é";
    char expected[64];
    BOOL lossy = FALSE;
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, expected, sizeof expected, nullptr, &lossy);
    ASSERT_GT(length, 0);
    if (lossy)
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " lacks the test's text";
    EXPECT_EQ(Utils::ToNarrow(text, 0), expected);
    EXPECT_EQ(Utils::ToWide(expected, 0), text);
}
