/*
 * Checks that Canvas output agrees across systems. Each scene draws onto a fresh 64 × 48 Surface,
 * and its pixels are reduced to one hash that must match the table. Text is rendered with each
 * system's own fonts, so it is checked only by where its ink lands, within two pixels per edge.
 * PixelHash and InkBounds read the surface only through pixel().
 */
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

// Both systems draw with the same library, so a drawing gives the same pixels on each; text goes
// through each system's own fonts and may differ a little. The expectations below were taken from
// one system and hold on the other.
using namespace Platform;

namespace {

// FNV-1a over every pixel, row by row, feeding each pixel's four bytes from low to high. One
// changed channel anywhere changes the hash.
std::uint32_t PixelHash(const Surface& surface) {
    std::uint32_t hash = 2166136261u;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            const std::uint32_t value = surface.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                hash = (hash ^ ((value >> shift) & 0xFF)) * 16777619u;
        }
    return hash;
}

Rect InkBounds(const Surface& surface) {
    // Starts inverted, with left and top at the far edges and right and bottom at zero, so each
    // inked pixel widens it. With no ink it stays inverted. Any nonzero alpha counts as ink.
    Rect ink{surface.width(), surface.height(), 0, 0};
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (surface.pixel(x, y) >> 24) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

// A 4 × 4 picture with a translucent corner, so that blending shows in every drawing of it.
std::vector<std::uint32_t> Picture() {
    // Four diagonal pixels differ from the fill: one translucent, one white, one fully transparent
    // and one partly transparent.
    std::vector<std::uint32_t> pixels(16, 0xFF2050A0);
    pixels[0] = 0x80400000;
    pixels[5] = 0xFFFFFFFF;
    pixels[10] = 0x00000000;
    pixels[15] = 0xC0008000;
    return pixels;
}

struct Scene {
    const char* name;
    std::function<void(Canvas&, const ImageView&)> draw;
    // The expected PixelHash of the scene drawn on a fresh surface.
    std::uint32_t hash;
};

} // namespace

TEST(CanvasAgreementTest, DrawingsGiveTheSamePixelsOnEverySystem) {
    const std::vector<std::uint32_t> pixels = Picture();
    const ImageView picture{pixels.data(), 4, 4};
    // The scenes cover translucent fills and clearing, scaling with fade, nine-slice tiling and
    // holes, and a rounded clip with plain and rounded borders.
    const Scene scenes[] = {
        {"translucent fills",
         [](Canvas& canvas, const ImageView&) {
             canvas.fillRect({2, 2, 40, 30}, 0xFF336699);
             canvas.fillRect({20, 10, 60, 44}, 0x80FF8000);
             canvas.clearRect({30, 20, 34, 24});
         },
         0xbac7ba75},
        {"stretched and faded picture",
         [](Canvas& canvas, const ImageView& image) {
             ImagePlacement faded;
             faded.fade = 150;
             canvas.drawImage(image, {0, 0, 37, 23});
             // The faded copy overlaps the first, so faded pixels blended over drawn ones enter
             // the hash.
             canvas.drawImage(image, {20, 12, 63, 47}, faded);
         },
         0x1fada73f},
        {"nine slices, tiled middle and a hole",
         [](Canvas& canvas, const ImageView& image) {
             ImagePlacement tiled;
             tiled.corners = {1, 1, 1, 1};
             tiled.xTiled = true;
             tiled.yTiled = true;
             canvas.drawImage(image, {1, 1, 30, 40}, tiled);
             ImagePlacement hole;
             hole.corners = {1, 1, 1, 1};
             hole.hole = true;
             canvas.drawImage(image, {32, 3, 62, 45}, hole);
         },
         0x3b43c828},
        {"rounded clip and borders",
         [](Canvas& canvas, const ImageView&) {
             canvas.save();
             canvas.clipRoundedRect({0, 0, 64, 48}, 12, 12);
             canvas.fillRect({0, 0, 64, 48}, 0xFFE0E0E0);
             canvas.restore();
             canvas.drawBorder({4, 4, 30, 30}, 2, 0xFF101010);
             canvas.drawBorder({32, 8, 60, 44}, 3, 0xC0A00000, 10, 8);
         },
         0x7b66f856},
    };
    for (const Scene& scene : scenes) {
        Surface surface(64, 48);
        Canvas canvas(surface);
        scene.draw(canvas, picture);
        // On failure the actual hash is printed in hex, the form the table holds.
        EXPECT_EQ(scene.hash, PixelHash(surface)) << scene.name << std::hex << ": 0x" << PixelHash(surface);
    }
}

TEST(CanvasAgreementTest, TextInkLandsWithinTwoPixelsOnEverySystem) {
    struct Case {
        const wchar_t* text;
        Font font;
        unsigned style;
        Rect ink;
    } cases[] = {
        {L"立即安装",
         {L"微软雅黑", 16, true},
         TextStyle::kCenter | TextStyle::kVCenter | TextStyle::kSingleLine,
         {48, 21, 113, 37}},
        {L"安装完成",
         {L"微软雅黑", 12},
         TextStyle::kLeft | TextStyle::kTop | TextStyle::kSingleLine,
         {0, 2, 48, 14}},
        {L"检测到计算机中已存在此软件，是否为您更新为最新版本？",
         {L"微软雅黑", 12},
         TextStyle::kWordBreak | TextStyle::kCenter,
         {8, 2, 152, 44}},
    };
    // Each of the four ink edges may differ from the table by up to two pixels.
    constexpr int kTolerance = 2;
    for (const Case& c : cases) {
        Surface surface(160, 60);
        // Drawn black over the whole 160 × 60 surface, so the ink bounds are in the box's own
        // coordinates.
        Canvas(surface).drawText(c.text, {0, 0, 160, 60}, c.font, 0xFF000000, c.style);
        const Rect ink = InkBounds(surface);
        const int edges[][2] = {{c.ink.left, ink.left},
                                {c.ink.top, ink.top},
                                {c.ink.right, ink.right},
                                {c.ink.bottom, ink.bottom}};
        for (const auto& [expected, actual] : edges)
            EXPECT_NEAR(expected, actual, kTolerance)
                << c.font.pixelSize << " px text, ink at " << ink.left << "," << ink.top << "," << ink.right
                << "," << ink.bottom;
    }
}
