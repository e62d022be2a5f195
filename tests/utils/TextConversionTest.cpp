/*
 * Checks code-page conversion between wide and narrow text, URL encoding of wide text through
 * UTF-8, and left-to-right replacement of every match.
 */
#include "utils/TextConversion.h"

#include <gtest/gtest.h>

using namespace Utils;

TEST(TextConversion, CodePagesRoundTrip) {
    EXPECT_EQ(ToNarrow(L"安装 é", 65001), "\xE5\xAE\x89\xE8\xA3\x85 \xC3\xA9");
    EXPECT_EQ(ToWide("\xE5\xAE\x89\xE8\xA3\x85 \xC3\xA9", 65001), L"安装 é");
    EXPECT_EQ(ToWide(ToNarrow(L"安装", 936), 936), L"安装");
    // Code page 1252 cannot hold these characters, so the conversion gives empty text.
    EXPECT_EQ(ToNarrow(L"安装", 1252), "");
    EXPECT_EQ(ToWide("", 65001), L"");
}

TEST(TextConversion, UrlEncodeKeepsPrintableAscii) {
    struct Case {
        std::wstring text, expected;
    } cases[] = {
        {L"a b", L"a+b"},      {L"é", L"%C3%A9"},
        {L"-_.~", L"-_.~"},    {L"http://h/p?a=1&b=%", L"http://h/p?a=1&b=%"},
        {L"\t\n", L"%09%0A"},  {L"\x7F", L"%7F"},
        {L"中", L"%E4%B8%AD"}, {L"\U0001F600", L"%F0%9F%98%80"}, // one character beyond the BMP
    };
    // Letters, digits, -_.~ and URL punctuation stay as they are, and a space becomes +; anything
    // else becomes the percent-escaped bytes of its UTF-8 form.
    for (const auto& c : cases)
        EXPECT_EQ(UrlEncode(c.text), c.expected);
}

TEST(TextConversion, ReplaceAllGoesLeftToRightOnce) {
    struct Case {
        std::wstring text, what, with, expected;
    } cases[] = {
        {L"http://h/${ROUTE}/x/${ROUTE}", L"${ROUTE}", L"download_silent",
         L"http://h/download_silent/x/download_silent"},
        {L"aaa", L"a", L"aa", L"aaaaaa"}, // the replacement contains what it replaces
        {L"abc", L"", L"x", L"abc"},
        {L"abc", L"z", L"x", L"abc"},
        {L"aaaa", L"aa", L"b", L"bb"},
    };
    // Matching resumes after each inserted replacement, so "aaa" with a→aa gives six a's without
    // looping, and an empty pattern changes nothing.
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.what, c.with), c.expected);
}
