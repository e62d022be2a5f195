#include "install/ProgressText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(ProgressText, EveryFigureIsAPercentage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double fraction;
        int percent;
    } cases[] = {
        {0.0, 0},     {0.5, 50},       {0.999, 99}, {1.0, 100},  {3.7, 100},
        {1e300, 100}, {infinity, 100}, {-0.2, 0},   {-1e300, 0}, {nan, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentOf(c.fraction), c.percent) << c.fraction;
}

TEST(ProgressText, OnlyAFormatWithOneIntegerConversionIsTaken) {
    struct Case {
        std::wstring format;
        bool taken;
    } cases[] = {
        {L"正在安装中:%d%%，请稍候...", true},
        {L"%i", true},
        {L"%-3d%%", true},
        {L"%+05.3d percent", true},
        {L"", false},           // no conversion: the default text
        {L"100%%", false},      //
        {L"%d of %d", false},   // a second argument that is not there
        {L"%s", false},         // a pointer read from an integer
        {L"%n%d", false},       // a write through it
        {L"%ld", false},        // a length the argument does not have
        {L"%*d", false},        // a width taken from an argument
        {L"%.*d", false},       //
        {L"%99999999d", false}, // a width no label holds
        {L"%d%", false},        // a conversion cut short
        {L"%", false},          //
        {L"%f", false},         //
        {std::wstring(L"%d\0%s", 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProgressFormat(c.format), c.taken) << c.format.c_str();

    EXPECT_EQ(FormatProgress(L"正在安装中:%d%%，请稍候...", 42), L"正在安装中:42%，请稍候...");
    EXPECT_EQ(FormatProgress(L"%03d", 7), L"007");
    EXPECT_EQ(FormatProgress(std::wstring(300, L'x') + L"%d", 1), std::wstring(249, L'x'))
        << "cut to the label's buffer";
}
