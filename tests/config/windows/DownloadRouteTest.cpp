#include "config/DownloadRoute.h"
#include "utils/windows/WindowsVersion.h"

#include <gtest/gtest.h>

#include <string>

// The route each Windows takes, from its version numbers through the name the settings choose by:
// every XP-era name takes the old systems' package; this product has no 64-bit one.
TEST(DownloadRoute, OfEachWindowsVersion) {
    struct Case {
        Utils::WindowsVersion version;
        const wchar_t* route;
    } cases[] = {
        {{0, 0, 0}, L"download_silent_xp"}, // no version query
        {{4, 0, 1381}, L"download_silent_xp"}, {{5, 1, 2600}, L"download_silent_xp"},
        {{5, 3, 0}, L"download_silent_xp"},    {{5, 0, 2195}, L"download_silent"},
        {{5, 2, 3790}, L"download_silent"},    {{6, 1, 7601}, L"download_silent"},
        {{10, 0, 22631}, L"download_silent"},  {{11, 0, 22000}, L"download_silent"},
    };
    for (const auto& c : cases) {
        const auto& v = c.version;
        const std::string which = std::to_string(v.major) + "." + std::to_string(v.minor);
        for (const bool is64Bit : {false, true})
            EXPECT_EQ(DownloadRoute(Utils::VersionName(v), is64Bit), c.route)
                << which << " 64-bit " << is64Bit;
    }
}
