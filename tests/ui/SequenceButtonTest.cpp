/*
 * Tests `CSequenceButtonUI` without a window: where and in what colour its text is painted while
 * pushed, which extra texts and padding it stores, and its static `CopyChannel`. `PaintedText`
 * draws only the text onto a fresh surface and reports the leftmost painted column and whether
 * every painted pixel is purely red or purely blue. The `PushedText` fixture gives the button a
 * font, blue text "WW" and a 120 × 30 box, and `Press` pushes it with a synthetic ButtonDown event
 * at its centre.
 */
#include "ui/SequenceButtonUI.h"
#include "uilib/WindowManagerUI.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace UiLib;

namespace {

// Summary of the painted text that the assertions compare; a pixel of 0 on the fresh surface
// counts as unpainted.
struct Ink {
    int left = -1; // leftmost column with text, -1 for none
    bool onlyRed = true;
    bool onlyBlue = true;
};

// Where the button's text lands and in which colour (the text is antialiased, so colours are told
// apart by their channels).
Ink PaintedText(CSequenceButtonUI& button) {
    Platform::Surface surface(button.GetWidth(), button.GetHeight());
    Platform::Canvas canvas(surface);
    button.PaintText(canvas);
    Ink ink;
    // Columns form the outer loop, so the first non-zero pixel found gives the leftmost painted
    // column.
    for (int x = 0; x < surface.width(); ++x) {
        for (int y = 0; y < surface.height(); ++y) {
            const std::uint32_t pixel = surface.pixel(x, y);
            if (pixel == 0)
                continue;
            if (ink.left < 0)
                ink.left = x;
            // Assumes ARGB packing, so the text colour #FF0000FF splits into red 0, green 0 and
            // blue 0xFF. Antialiased edges only dim the blue channel, so blue-only still holds for
            // them.
            const std::uint32_t red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
            ink.onlyRed = ink.onlyRed && green == 0 && blue == 0;
            ink.onlyBlue = ink.onlyBlue && red == 0 && green == 0;
        }
    }
    return ink;
}

class PushedText : public testing::Test {
protected:
    PushedText() {
        // Registers font 0 so that the attribute "font"="0" below has a font to draw with.
        m_Manager.Defaults().AddFont(0, Platform::Font{L"", 20, true, false, false}, false);
        m_Button.SetManager(&m_Manager, nullptr, false);
        m_Button.SetAttribute(L"font", L"0");
        m_Button.SetAttribute(L"textcolor", L"#FF0000FF");
        m_Button.SetText(L"WW");
        // 120 pixels leave room for the centred "WW" to start left of 70, which the test requires
        // before it shifts the text by 70.
        m_Button.SetPos({0, 0, 120, 30});
    }

    void Press() {
        ControlEvent event;
        event.type = EventType::ButtonDown;
        event.sender = &m_Button;
        // The point lies inside the 120 × 30 button, so the ButtonDown event pushes it.
        event.point = {60, 15};
        m_Button.Event(event);
        ASSERT_TRUE(m_Button.GetButtonState() & ControlState::kPushed);
    }

    CWindowManagerUI m_Manager;
    CSequenceButtonUI m_Button;
};

} // namespace

TEST_F(PushedText, PaddingMovesTheTextOnlyWhilePushed) {
    const int centred = PaintedText(m_Button).left;
    ASSERT_GE(centred, 0);
    ASSERT_LT(centred, 70);

    // Padding alone changes nothing; the text is moved only once the button is also pushed.
    m_Button.SetPushedTextPadding({70, 0, 0, 0});
    EXPECT_EQ(PaintedText(m_Button).left, centred) << "not pushed";
    Press();
    const Ink moved = PaintedText(m_Button);
    EXPECT_GE(moved.left, 70);
    EXPECT_TRUE(moved.onlyBlue) << "the normal colour without a pushed one";

    // Once a pushed colour is set, the pushed text uses it instead of the normal blue.
    m_Button.SetAttribute(L"pushedtextcolor", L"#FFFF0000");
    EXPECT_TRUE(PaintedText(m_Button).onlyRed);

    // All-zero padding means no shift even while pushed, so the text is centred again.
    m_Button.SetPushedTextPadding({});
    EXPECT_EQ(PaintedText(m_Button).left, centred) << "all-zero padding";
}

TEST(SequenceButton, ExtraTextsAndPaddingAreKeptForTheOwner) {
    CSequenceButtonUI button;
    EXPECT_EQ(button.GetPushedTextPadding(), Platform::Rect{});
    button.SetFirstExtraText(L"安装");
    button.SetSecondExtraText(L"second");
    button.SetPushedTextPadding({1, 2, 3, 4});
    EXPECT_EQ(button.GetFirstExtraText(), L"安装");
    EXPECT_EQ(button.GetSecondExtraText(), L"second");
    EXPECT_EQ(button.GetPushedTextPadding(), (Platform::Rect{1, 2, 3, 4}));
    // The extra texts are stored apart from the caption and leave `GetText` empty.
    EXPECT_EQ(button.GetText(), L"");
}

TEST(SequenceButton, CopyChannelMovesOneByteOfEveryPixel) {
    const std::uint8_t sourceBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    auto make = [](int width, int height, const std::uint8_t* bytes) {
        auto surface = std::make_unique<Platform::Surface>(width, height);
        if (bytes) {
            std::memcpy(surface->data(), bytes, size_t(width) * size_t(height) * 4);
            // The bytes are written straight into the surface's memory, so it is marked as changed
            // afterwards.
            surface->markDirty();
        }
        return surface;
    };
    auto source = make(3, 1, sourceBytes);

    struct Case {
        int from;
        int to;
        std::vector<std::uint8_t> expected;
    };
    // `from` and `to` are byte offsets within each 4-byte pixel, e.g. {3, 0} copies bytes 4, 8 and
    // 12 into each pixel's first byte and zeroes the other three.
    const Case cases[] = {
        {3, 0, {4, 0, 0, 0, 8, 0, 0, 0, 12, 0, 0, 0}},
        {0, 3, {0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 9}},
        {2, 2, {0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 11, 0}},
    };
    for (const Case& c : cases) {
        auto destination = make(3, 1, nullptr);
        EXPECT_TRUE(CSequenceButtonUI::CopyChannel(*source, *destination, c.from, c.to));
        EXPECT_EQ(std::vector<std::uint8_t>(destination->data(), destination->data() + 12), c.expected)
            << c.from << " -> " << c.to;
    }

    auto untouched = make(3, 1, nullptr);
    // Surfaces of different shape fail even with the same pixel count (1 × 3), and so do offsets
    // outside 0..3. A failed call leaves the destination all zero.
    EXPECT_FALSE(CSequenceButtonUI::CopyChannel(*source, *make(1, 3, nullptr), 0, 0));
    EXPECT_FALSE(CSequenceButtonUI::CopyChannel(*source, *make(3, 2, nullptr), 0, 0));
    EXPECT_FALSE(CSequenceButtonUI::CopyChannel(*source, *untouched, 4, 0));
    EXPECT_FALSE(CSequenceButtonUI::CopyChannel(*source, *untouched, 0, -1));
    EXPECT_EQ(std::vector<std::uint8_t>(untouched->data(), untouched->data() + 12),
              std::vector<std::uint8_t>(12, 0));
}
