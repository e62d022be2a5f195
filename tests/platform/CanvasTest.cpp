/*
 * Unit tests of Canvas drawing into a Surface: fills and their blending, the surface's byte
 * layout, image placement, clips, borders, text drawing and measuring, and PNG output. Image
 * placement covers source parts, nine slices, tiling, holes and fade. Colours are 32-bit values
 * with alpha in the top byte, stored premultiplied, and an untouched pixel reads 0. SameColour
 * allows one step per channel where blending is involved, while copies and untouched pixels are
 * compared exactly. Each test builds its own Surface, often drawing through a temporary Canvas.
 */
#include "platform/Canvas.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Platform;
using TestSupport::ReadFile;
using TestSupport::TempDir;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kNone = 0;

// Premultiplied pixels in rows, kept alive for the view.
struct Image {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    ImageView view() const { return {pixels.data(), width, height}; }
};

// Blending rounds differently on every system; one step per channel is the same colour.
::testing::AssertionResult SameColour(std::uint32_t expected, std::uint32_t actual) {
    // Each byte is compared on its own, so 0x7F against 0x80 in any channel passes while a
    // difference of two fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (expected >> shift) & 0xFF;
        const int b = (actual >> shift) & 0xFF;
        if (std::abs(a - b) > 1)
            return ::testing::AssertionFailure()
                   << std::hex << "expected 0x" << expected << ", got 0x" << actual;
    }
    return ::testing::AssertionSuccess();
}

// Copies one row through pixel() so a whole row can be compared in one expectation.
std::vector<std::uint32_t> Row(const Surface& surface, int y) {
    std::vector<std::uint32_t> row;
    for (int x = 0; x < surface.width(); ++x)
        row.push_back(surface.pixel(x, y));
    return row;
}

// Bounds of the drawn pixels; right and bottom exclusive, empty when nothing was drawn.
Rect InkBounds(const Surface& surface) {
    // Starting inverted lets the first inked pixel set all four edges. Ink means nonzero alpha.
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

// A face that is not installed, so every text test depends on the fallback finding a font with
// Chinese glyphs.
const Font kChineseFont{L"NoSuchFace", 20};

} // namespace

// Worked example: 0x80FF0000 stores red scaled by its alpha, 0xFF × 0x80 / 0xFF = 0x80, giving
// 0x80800000. Over white, the red channel adds up to 0xFF, while green and blue keep about half,
// 0x7F.
TEST(CanvasTest, FillBlendsTheColourWithItsAlpha) {
    struct Case {
        std::uint32_t background;
        std::uint32_t colour;
        std::uint32_t expected;
    } cases[] = {
        {kNone, kRed, kRed},
        {kNone, 0x80FF0000, 0x80800000},  // stored premultiplied
        {kWhite, 0x80FF0000, 0xFFFF7F7F}, // half red over white
        {kWhite, 0x00FF0000, kWhite},     // alpha 0 draws nothing
        {kBlue, 0xFF00FF00, 0xFF00FF00},  // opaque covers
    };
    for (const Case& c : cases) {
        Surface surface(6, 6);
        Canvas canvas(surface);
        canvas.fillRect({0, 0, 6, 6}, c.background);
        // Probed at the first pixel (1,2) and the last (3,4). (4,4) and (0,2) lie just outside,
        // since right and bottom are exclusive, and must keep the background exactly.
        canvas.fillRect({1, 2, 4, 5}, c.colour);
        EXPECT_TRUE(SameColour(c.expected, surface.pixel(1, 2))) << std::hex << c.colour;
        EXPECT_TRUE(SameColour(c.expected, surface.pixel(3, 4))) << std::hex << c.colour;
        EXPECT_EQ(c.background, surface.pixel(4, 4));
        EXPECT_EQ(c.background, surface.pixel(0, 2));
    }
}

TEST(CanvasTest, SurfaceBytesAreAPremultipliedBgraBitmap) {
    Surface surface(3, 2);
    // 3 pixels × 4 bytes, with no row padding.
    ASSERT_EQ(12, surface.stride());
    Canvas(surface).fillRect({2, 1, 3, 2}, 0x80FF4000);
    // Row 1, column 2. The bytes run blue, green, red, alpha, and a green of 0x40 at alpha 0x80 is
    // stored as 0x20.
    const std::uint8_t* pixel = surface.data() + 1 * surface.stride() + 2 * 4;
    EXPECT_EQ((std::vector<int>{0x00, 0x20, 0x80, 0x80}),
              (std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}));

    surface.data()[0] = 0xFF; // blue, written directly, then opaque
    surface.data()[3] = 0xFF;
    // The direct writes are followed by markDirty before pixel() reads them back.
    surface.markDirty();
    EXPECT_EQ(kBlue, surface.pixel(0, 0));
    // Coordinates outside the surface read as transparent.
    EXPECT_EQ(kNone, surface.pixel(-1, 0));
    EXPECT_EQ(kNone, surface.pixel(3, 0));
}

TEST(CanvasTest, ImageLandsOnItsDestinationAndSourcePart) {
    const Image image{2, 2, {kRed, kGreen, kBlue, kYellow}};
    Surface surface(10, 10);
    Canvas canvas(surface);
    // A 2 × 2 destination for a 2 × 2 image copies pixel for pixel. The four neighbours around it
    // stay untouched.
    canvas.drawImage(image.view(), {3, 4, 5, 6});
    EXPECT_EQ(kRed, surface.pixel(3, 4));
    EXPECT_EQ(kGreen, surface.pixel(4, 4));
    EXPECT_EQ(kBlue, surface.pixel(3, 5));
    EXPECT_EQ(kYellow, surface.pixel(4, 5));
    for (auto [x, y] : {std::pair{2, 4}, {5, 4}, {3, 3}, {3, 6}})
        EXPECT_EQ(kNone, surface.pixel(x, y)) << x << "," << y;

    // Only the right column, stretched; a source reaching past the image is cut to it.
    Surface part(3, 2);
    ImagePlacement placement;
    // Asks for columns 1 to 7 of a 2-wide image. Only column 1 exists, and it is stretched over
    // the three destination columns.
    placement.source = {1, 0, 7, 2};
    Canvas(part).drawImage(image.view(), {0, 0, 3, 2}, placement);
    EXPECT_EQ((std::vector<std::uint32_t>{kGreen, kGreen, kGreen}), Row(part, 0));
    EXPECT_EQ((std::vector<std::uint32_t>{kYellow, kYellow, kYellow}), Row(part, 1));
}

TEST(CanvasTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // 6 × 6: 2-pixel corners whose inner pixel differs, green edges, a blue middle.
    Image image{6, 6, std::vector<std::uint32_t>(36, kGreen)};
    auto at = [&](int x, int y) -> std::uint32_t& { return image.pixels[y * 6 + x]; };
    for (int y : {0, 1, 4, 5})
        for (int x : {0, 1, 4, 5})
            at(x, y) = kRed;
    // The inner corner pixels are yellow, so the probes show whether corners are copied rather
    // than scaled.
    at(1, 1) = at(4, 1) = at(1, 4) = at(4, 4) = kYellow;
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            at(x, y) = kBlue;

    Surface surface(20, 16);
    Canvas canvas(surface);
    ImagePlacement nine;
    nine.corners = {2, 2, 2, 2};
    // The corners keep 2 pixels at each end of the 20 × 16 destination. The edges and the 2 × 2
    // blue middle stretch over the 16 × 12 between them, so (2,2) and (17,13) are the middle's
    // first and last pixels.
    canvas.drawImage(image.view(), {0, 0, 20, 16}, nine);
    struct Probe {
        int x, y;
        std::uint32_t expected;
    } probes[] = {
        {0, 0, kRed},      {1, 1, kYellow},  {2, 1, kGreen},  {18, 1, kYellow}, {19, 0, kRed},
        {18, 14, kYellow}, {1, 14, kYellow}, {10, 0, kGreen}, {0, 8, kGreen},   {19, 8, kGreen},
        {2, 2, kBlue},     {17, 13, kBlue},  {10, 8, kBlue},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.expected, surface.pixel(p.x, p.y)) << p.x << "," << p.y;
}

TEST(CanvasTest, MiddleIsStretchedByNearestPixelOrTiled) {
    const Image pair{2, 1, {kRed, kBlue}};
    // Single letters keep the expected rows readable; _ is an untouched pixel.
    const std::uint32_t R = kRed, B = kBlue, _ = kNone;
    struct Case {
        const char* name;
        bool xTiled;
        int width;
        std::vector<std::uint32_t> row;
    } cases[] = {
        {"stretched", false, 8, {R, R, R, R, B, B, B, B}},
        {"stretched odd", false, 5, {R, R, R, B, B, _, _, _}},
        {"tiled", true, 8, {R, B, R, B, R, B, R, B}},
        {"tiled, last tile cut", true, 5, {R, B, R, B, R, _, _, _}},
    };
    // Stretching 2 pixels over 5 gives the first pixel three columns and the second two. Tiling
    // repeats the pair and cuts the last copy at the destination's edge. Columns past the
    // destination stay untouched.
    for (const Case& c : cases) {
        Surface surface(8, 1);
        ImagePlacement placement;
        placement.xTiled = c.xTiled;
        Canvas(surface).drawImage(pair.view(), {0, 0, c.width, 1}, placement);
        EXPECT_EQ(c.row, Row(surface, 0)) << c.name;
    }

    // Vertical tiling, and only the middle part tiles: the 1-pixel corners stay put.
    const Image column{1, 4, {kYellow, kRed, kBlue, kGreen}};
    Surface surface(1, 8);
    ImagePlacement placement;
    placement.yTiled = true;
    // Top and bottom corners of 1 pixel: yellow and green stay at the ends, while the red and blue
    // middle repeats over the six rows between them.
    placement.corners = {0, 1, 0, 1};
    Canvas(surface).drawImage(column.view(), {0, 0, 1, 8}, placement);
    std::vector<std::uint32_t> drawn;
    for (int y = 0; y < 8; ++y)
        drawn.push_back(surface.pixel(0, y));
    EXPECT_EQ((std::vector<std::uint32_t>{kYellow, R, B, R, B, R, B, kGreen}), drawn);
}

TEST(CanvasTest, HoleLeavesTheMiddleOut) {
    const Image image{3, 3, std::vector<std::uint32_t>(9, kRed)};
    Surface surface(9, 9);
    ImagePlacement placement;
    placement.corners = {1, 1, 1, 1};
    placement.hole = true;
    // With corners of 1 on a 3 × 3 image, the ring at rows and columns 0 and 8 is drawn. The
    // middle from (1,1) to (7,7) is left empty.
    Canvas(surface).drawImage(image.view(), {0, 0, 9, 9}, placement);
    EXPECT_EQ(kRed, surface.pixel(0, 0));
    EXPECT_EQ(kRed, surface.pixel(4, 0));
    EXPECT_EQ(kRed, surface.pixel(8, 4));
    EXPECT_EQ(kNone, surface.pixel(1, 1));
    EXPECT_EQ(kNone, surface.pixel(4, 4));
    EXPECT_EQ(kNone, surface.pixel(7, 7));
}

TEST(CanvasTest, FadeScalesThePremultipliedPixels) {
    struct Case {
        std::uint32_t background;
        std::uint32_t pixel;
        int fade;
        std::uint32_t expected;
    } cases[] = {
        {kNone, kRed, 128, 0x80800000},
        {kNone, 0x80800000, 128, 0x40400000}, // the pixel's own alpha and the fade multiply
        {kNone, 0x80800000, 255, 0x80800000},
        {kWhite, 0x80800000, 255, 0xFFFF7F7F},
        {kWhite, kRed, 0, kWhite},
        {kWhite, kRed, 128, 0xFFFF7F7F},
    };
    // Fade multiplies every premultiplied channel, alpha included. Red at 128 gives 0x80800000,
    // and alpha 0x80 at 128 gives about 0x40. Fade 255 leaves the pixel as is, and fade 0 draws
    // nothing.
    for (const Case& c : cases) {
        const Image image{1, 1, {c.pixel}};
        Surface surface(4, 4);
        Canvas canvas(surface);
        canvas.fillRect({0, 0, 4, 4}, c.background);
        ImagePlacement placement;
        placement.fade = c.fade;
        canvas.drawImage(image.view(), {0, 0, 4, 4}, placement);
        EXPECT_TRUE(SameColour(c.expected, surface.pixel(3, 3)))
            << std::hex << c.pixel << " fade " << std::dec << c.fade;
    }
}

TEST(CanvasTest, ClipsToRectanglesAndRoundedRectangles) {
    Surface surface(20, 20);
    Canvas canvas(surface);
    canvas.save();
    // A radius of 10 on a 20 × 20 rectangle cuts every corner pixel but keeps the middle of each
    // edge.
    canvas.clipRoundedRect({0, 0, 20, 20}, 10, 10);
    canvas.fillRect({0, 0, 20, 20}, kRed);
    EXPECT_EQ(kNone, surface.pixel(0, 0));
    EXPECT_EQ(kNone, surface.pixel(19, 0));
    EXPECT_EQ(kNone, surface.pixel(0, 19));
    EXPECT_EQ(kNone, surface.pixel(19, 19));
    EXPECT_EQ(kRed, surface.pixel(10, 0));
    EXPECT_EQ(kRed, surface.pixel(0, 10));
    EXPECT_EQ(kRed, surface.pixel(10, 10));

    // Applied inside the rounded clip, so the fill reaches only 5 to 7 in each direction, leaving
    // (8,8) red.
    canvas.clipRect({5, 5, 8, 8}); // clips narrow each other
    canvas.fillRect({0, 0, 20, 20}, kBlue);
    EXPECT_EQ(kBlue, surface.pixel(5, 5));
    EXPECT_EQ(kRed, surface.pixel(8, 8));
    // restore drops both clips, returning to the state saved before them, so the green fill
    // reaches the corner.
    canvas.restore();

    canvas.fillRect({0, 0, 20, 20}, kGreen);
    EXPECT_EQ(kGreen, surface.pixel(0, 0));
}

TEST(CanvasTest, BordersStayInsideTheirRectangle) {
    Surface surface(30, 20);
    Canvas canvas(surface);
    // A 2-pixel border covers rows and columns 0–1 and 8–9 of the 10 × 10 rectangle. (2,5) is just
    // inside it, and (10,5) just outside.
    canvas.drawBorder({0, 0, 10, 10}, 2, kRed);
    for (auto [x, y] : {std::pair{0, 0}, {1, 5}, {9, 9}, {5, 8}})
        EXPECT_EQ(kRed, surface.pixel(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{2, 5}, {5, 5}, {10, 5}, {5, 10}})
        EXPECT_EQ(kNone, surface.pixel(x, y)) << x << "," << y;

    // Radius 10 leaves the outer corner pixels empty. The straight edges must read exactly blue,
    // so no pixel on them is blended.
    canvas.drawBorder({10, 0, 30, 20}, 1, kBlue, 10, 10);
    EXPECT_EQ(kNone, surface.pixel(10, 0)); // rounded corner
    EXPECT_EQ(kNone, surface.pixel(29, 19));
    EXPECT_EQ(kBlue, surface.pixel(20, 0)); // straight edges are crisp
    EXPECT_EQ(kBlue, surface.pixel(10, 10));
    EXPECT_EQ(kBlue, surface.pixel(29, 10));
    EXPECT_EQ(kNone, surface.pixel(20, 10));
}

TEST(CanvasTest, ChineseTextIsDrawnInsideItsBox) {
    Surface surface(200, 60);
    Canvas(surface).drawText(L"安装完成", {10, 10, 190, 50}, kChineseFont, 0xFF000000,
                             TextStyle::kSingleLine | TextStyle::kVCenter);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            inked += (surface.pixel(x, y) >> 24) != 0;
    // More than 100 inked pixels rules out a blank result. The bounds keep the ink inside the box.
    EXPECT_GT(inked, 100);
    const Rect ink = InkBounds(surface);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 190);
    EXPECT_LE(ink.bottom, 50);
    EXPECT_GT(ink.width(), 60); // four glyphs of 20 pixels, not one box

    // A font without Chinese glyphs draws every character as the same empty box.
    auto glyph = [](const wchar_t* character) {
        Surface one(30, 30);
        Canvas(one).drawText(character, {0, 0, 30, 30}, kChineseFont, 0xFF000000, TextStyle::kSingleLine);
        return Row(one, 12);
    };
    EXPECT_NE(glyph(L"安"), glyph(L"装"))
        << "Chinese text came out as empty boxes: no Chinese font was found";
}

TEST(CanvasTest, TextFollowsTheAlignmentFlags) {
    const Rect box{0, 0, 200, 60};
    // The measured size gives the origin each alignment should put the text at.
    const Size text = MeasureText(L"安装", kChineseFont);
    struct Case {
        unsigned style;
        int left; // expected text origin
        int top;
    } cases[] = {
        {TextStyle::kLeft | TextStyle::kTop, 0, 0},
        {TextStyle::kCenter | TextStyle::kVCenter, (200 - text.width) / 2, (60 - text.height) / 2},
        {TextStyle::kRight | TextStyle::kBottom, 200 - text.width, 60 - text.height},
        {TextStyle::kCenter | TextStyle::kWordBreak | TextStyle::kVCenter, (200 - text.width) / 2,
         (60 - text.height) / 2},
    };
    // Drawing the text at the origin shows how far its ink sits from that origin. Each case
    // expects its ink edge at the expected origin plus this offset, within 1 for rounding.
    Surface reference(text.width, text.height);
    Canvas(reference).drawText(L"安装", {0, 0, text.width, text.height}, kChineseFont, 0xFF000000,
                               TextStyle::kSingleLine);
    const Rect referenceInk = InkBounds(reference);
    for (const Case& c : cases) {
        Surface surface(box.width(), box.height());
        // kSingleLine is added to every case, so the word-break case lays out like the plain
        // centred one.
        Canvas(surface).drawText(L"安装", box, kChineseFont, 0xFF000000, c.style | TextStyle::kSingleLine);
        const Rect ink = InkBounds(surface);
        EXPECT_NEAR(c.left + referenceInk.left, ink.left, 1) << std::hex << c.style;
        EXPECT_NEAR(c.top + referenceInk.top, ink.top, 1) << std::hex << c.style;
    }
}

TEST(CanvasTest, MeasuringFollowsLengthSizeWrappingAndEllipsis) {
    const Size two = MeasureText(L"安装", kChineseFont);
    const Size four = MeasureText(L"安装完成", kChineseFont);
    EXPECT_GT(two.width, 0);
    EXPECT_GT(four.width, two.width);
    // The same font gives the same height whatever the length.
    EXPECT_EQ(two.height, four.height);
    // An empty face name at size 30 still measures taller than size 20.
    EXPECT_GT(MeasureText(L"安装", {L"", 30}).height, two.height);
    EXPECT_EQ(Size{}, MeasureText(L"", kChineseFont));

    const std::wstring longText = L"检测到计算机中已存在此软件，是否为您更新为最新版本？";
    const Size natural = MeasureText(longText, kChineseFont);
    ASSERT_GT(natural.width, 100);
    // Ellipsized to fit 100, the text is wider than nothing, no wider than the limit, and keeps
    // the line height.
    const Size ellipsized =
        MeasureText(longText, kChineseFont, TextStyle::kSingleLine | TextStyle::kEndEllipsis, 100);
    EXPECT_GT(ellipsized.width, 0);
    EXPECT_LE(ellipsized.width, 100);
    EXPECT_EQ(natural.height, ellipsized.height);

    // Wrapped at 100, the text needs at least three lines.
    const Size wrapped = MeasureText(longText, kChineseFont, TextStyle::kWordBreak, 100);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GE(wrapped.height, 3 * natural.height);
    // A single line ignores the word-break flag.
    EXPECT_EQ(natural,
              MeasureText(longText, kChineseFont, TextStyle::kSingleLine | TextStyle::kWordBreak, 100));
}

TEST(CanvasTest, EllipsizedTextEndsInsideItsBox) {
    // The surface is wider than the 100-pixel box, so any ink past the box's right edge would show
    // in the bounds.
    Surface surface(300, 40);
    Canvas(surface).drawText(L"检测到计算机中已存在此软件，是否为您更新为最新版本？", {0, 0, 100, 40},
                             kChineseFont, 0xFF000000,
                             TextStyle::kSingleLine | TextStyle::kEndEllipsis | TextStyle::kVCenter);
    const Rect ink = InkBounds(surface);
    EXPECT_GT(ink.width(), 50);
    EXPECT_LE(ink.right, 100);
}

TEST(CanvasTest, WritesAPngSnapshot) {
    TempDir dir;
    Surface surface(7, 5);
    Canvas(surface).fillRect({0, 0, 7, 5}, 0x80FF0000);
    const auto path = dir.path() / "snapshot.png";
    ASSERT_TRUE(surface.writePng(path.string()));
    const std::string bytes = ReadFile(path);
    ASSERT_GE(bytes.size(), 24u);
    // The PNG signature comes first. Then the IHDR chunk has its length at 8, its type at 12, and
    // width and height as big-endian 32-bit values at 16.
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), bytes.substr(0, 8));
    EXPECT_EQ(std::string("IHDR"), bytes.substr(12, 4));
    EXPECT_EQ(std::string("\0\0\0\x07\0\0\0\x05", 8), bytes.substr(16, 8)); // width, height, big-endian

    // Writing into a folder that does not exist returns false.
    EXPECT_FALSE(surface.writePng((dir.path() / "missing" / "snapshot.png").string()));
}
