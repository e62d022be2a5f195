#include "uilib/SkinDefaults.h"
#include "uilib/WindowManagerUI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace UiLib;

namespace {

// The window-wide colours start at their defaults; a layout's window attribute named after one of
// them, in any case, replaces that colour alone and is kept as no custom attribute.
TEST(SkinDefaults, AWindowColourAttributeReplacesItsColourAlone) {
    using Colour = std::uint32_t (SkinDefaults::*)() const;
    const struct {
        std::wstring attribute;
        Colour colour;
        std::uint32_t initial;
    } cases[] = {
        {L"disabledfontcolor", &SkinDefaults::GetDefaultDisabledColor, 0xFFA7A6AA},
        {L"DefaultFontColor", &SkinDefaults::GetDefaultFontColor, 0xFF000000},
        {L"linkfontcolor", &SkinDefaults::GetDefaultLinkFontColor, 0xFF0000FF},
        {L"LINKHOVERFONTCOLOR", &SkinDefaults::GetDefaultLinkHoverFontColor, 0xFFD3215F},
        {L"selectedcolor", &SkinDefaults::GetDefaultSelectedBkColor, 0xFFBAE4FF},
    };
    for (const auto& set : cases) {
        CWindowManagerUI manager;
        manager.SetWindowAttribute(set.attribute, L"#FF123456");
        for (const auto& each : cases) {
            EXPECT_EQ((manager.Defaults().*each.colour)(), &each == &set ? 0xFF123456u : each.initial)
                << "after " << std::string(set.attribute.begin(), set.attribute.end());
        }
        EXPECT_EQ(manager.GetWindowCustomAttribute(set.attribute), L"");
    }

    // Any other name is a custom attribute and changes no colour.
    CWindowManagerUI manager;
    manager.SetWindowAttribute(L"textcolor", L"#FF123456");
    EXPECT_EQ(manager.GetWindowCustomAttribute(L"textcolor"), L"#FF123456");
    for (const auto& each : cases)
        EXPECT_EQ((manager.Defaults().*each.colour)(), each.initial);
}

} // namespace
