/*
 * Tests the image loader. DecodeImage turns PNG bytes into premultiplied ARGB pixels, and a mask
 * colour that equals a pixel's premultiplied value clears that pixel. LoadImage finds an image by
 * name: a colour literal, an entry in a memory archive, a plain path, a file under the resource
 * folder, or a program resource chosen by number and type. The fixture pictures are 2x2 and 3x1,
 * so every pixel can be spelled out, and Hex renders pixels as text for readable comparisons.
 */
#include "uilib/ImageLoader.h"

#include "platform/TextCodec.h"
#include "tests/uilib/SkinFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace UiLib;
using TestSupport::TempDir;

namespace {

// bg1.png, top row: red 200 at alpha 128, opaque red; bottom row: opaque (10, 20, 30), opaque green.
const std::filesystem::path kBg1 = SkinFixture::Folder() / "res/mainWnd/bg1.png";
// opaque.png: (1, 2, 3), white, black, all opaque.
const std::filesystem::path kOpaque = SkinFixture::Folder() / "res/common/opaque.png";

// Joins the pixels as uppercase eight-digit hex words separated by single spaces, e.g.
// {0xFF010203, 0xFFFFFFFF} gives "FF010203 FFFFFFFF"; text is empty only before the first word, so
// no leading space appears.
std::string Hex(const std::vector<uint32_t>& pixels) {
    std::string text;
    for (uint32_t pixel : pixels) {
        char word[12];
        // word needs at most a space, eight digits and the terminator, 10 of its 12 bytes.
        std::snprintf(word, sizeof word, "%s%08X", text.empty() ? "" : " ", pixel);
        text += word;
    }
    return text;
}

TEST(ImageLoaderTest, PixelsArePremultipliedAndTheMaskComparesThePremultipliedValue) {
    struct Case {
        uint32_t mask;
        const char* pixels;
    };
    // Mask 0x80640000 clears the first pixel because alpha 0x80 with red 100 (0x64) is its
    // premultiplied value; 0xFFFF0000 clears only the opaque red second pixel.
    const Case cases[] = {
        // 200 * 128 / 255 = 100 (integer division); opaque pixels are copied.
        {0x00000000, "80640000 FFFF0000 FF0A141E FF00FF00"},
        // "#FF0000" is red with alpha 0: it never equals an opaque pixel.
        {0x00FF0000, "80640000 FFFF0000 FF0A141E FF00FF00"},
        {0xFFFF0000, "80640000 00000000 FF0A141E FF00FF00"},
        {0x80640000, "00000000 FFFF0000 FF0A141E FF00FF00"},
        // The colour as stored in the file, before premultiplication, is not what is compared.
        {0x80C80000, "80640000 FFFF0000 FF0A141E FF00FF00"},
    };
    const auto bytes = SkinFixture::FileBytes(kBg1);
    for (const Case& c : cases) {
        auto image = DecodeImage(bytes, c.mask);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(Hex(image->pixels), c.pixels) << std::hex << "mask " << c.mask;
        // The translucent first pixel keeps hasAlpha true in every case, whether or not the mask
        // matched anything.
        EXPECT_TRUE(image->hasAlpha);
        // The mask is recorded as given even when it matched no pixel.
        EXPECT_EQ(image->mask, c.mask);
    }
}

TEST(ImageLoaderTest, HasAlphaOnlyForTranslucentOrMaskedPixels) {
    const auto bytes = SkinFixture::FileBytes(kOpaque);
    auto plain = DecodeImage(bytes, 0);
    ASSERT_TRUE(plain);
    // Opaque pixels pass through unchanged and nothing is translucent, so hasAlpha stays false.
    EXPECT_EQ(Hex(plain->pixels), "FF010203 FFFFFFFF FF000000");
    EXPECT_FALSE(plain->hasAlpha);

    // An all-ones mask equals opaque white, the second pixel; clearing it to 0 is enough to set
    // hasAlpha.
    auto masked = DecodeImage(bytes, 0xFFFFFFFF);
    ASSERT_TRUE(masked);
    EXPECT_EQ(Hex(masked->pixels), "FF010203 00000000 FF000000");
    EXPECT_TRUE(masked->hasAlpha);
}

TEST(ImageLoaderTest, UndecodableBytesGiveNoImage) {
    auto png = SkinFixture::FileBytes(kOpaque);
    // Twenty bytes hold the 8-byte PNG signature and the start of the header chunk, so decoding
    // fails because the file is cut short, not because its format is unknown.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + 20);
    EXPECT_FALSE(DecodeImage({}, 0));
    // Bytes of XML text carry no PNG signature at all.
    EXPECT_FALSE(DecodeImage(SkinFixture::Bytes("<Window/>"), 0));
    EXPECT_FALSE(DecodeImage(truncated, 0));
}

TEST(ImageLoaderTest, ColourImagesAreOnePixel) {
    // The leading '#' is optional, and colours are premultiplied like decoded pixels: 0x80C80000
    // becomes 0x80640000, as in the mask test, while opaque colours stay as written.
    const std::pair<std::wstring, const char*> cases[] = {
        {L"#80C80000", "80640000"},
        {L"FF00FF00", "FF00FF00"},
        {L"#FFF5F5F5", "FFF5F5F5"},
    };
    // A default SkinResources with no path or archive is enough here, because colour images read
    // no file.
    SkinResources resources;
    for (const auto& [name, pixel] : cases) {
        auto image = LoadImage(resources, name, kColorImageType, 0);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 1);
        EXPECT_EQ(image->height, 1);
        EXPECT_EQ(Hex(image->pixels), pixel);
    }
}

TEST(ImageLoaderTest, FilesComeFromTheArchiveThenFromThePathItself) {
    TempDir dir;
    SkinResources resources;
    // Pack writes a 7z archive of the fixture folder into the temporary directory, and the loader
    // then reads from it in memory.
    resources.SetMemoryArchive(SkinFixture::Pack(SkinFixture::Folder(), dir.path() / "skin.7z"));

    // An upper-case "RES" with backslashes still finds the archive entry stored as
    // res/mainWnd/bg1.png.
    auto fromArchive = LoadImage(resources, L"RES\\mainWnd\\bg1.png", {}, 0);
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(fromArchive->width, 2);

    // Not in the archive, but a readable path of its own.
    std::filesystem::copy_file(kOpaque, dir.path() / "outside.png");
    // A full path outside the archive is read directly from disk.
    auto outside = LoadImage(resources, (dir.path() / "outside.png").wstring(), {}, 0);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->width, 3);

    // A name that is neither in the archive nor a readable path gives no image.
    EXPECT_FALSE(LoadImage(resources, L"res/mainWnd/missing.png", {}, 0));
    EXPECT_FALSE(LoadImage(resources, L"mainWnd.xml", {}, 0)); // found, but not a picture
}

TEST(ImageLoaderTest, FilesComeFromTheResourceFolderWithoutAnArchive) {
    SkinResources resources;
    resources.SetResourcePath(SkinFixture::Folder().wstring());
    // Backslashes in the name still resolve under the resource folder.
    auto image = LoadImage(resources, L"res\\common\\opaque.png", {}, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_FALSE(LoadImage(resources, L"res/common/missing.png", {}, 0));
}

TEST(ImageLoaderTest, ProgramResourcesByNumberAndType) {
    SkinResources resources;
    // The test program embeds opaque.png as ICON 145 (tests/uilib/CMakeLists.txt).
    auto icon = LoadImage(resources, L"145", L"ICON", 0);
    ASSERT_TRUE(icon);
    // The embedded icon decodes to exactly opaque.png's pixels.
    EXPECT_EQ(Hex(icon->pixels), "FF010203 FFFFFFFF FF000000");
    // A missing resource number fails, and so does the right number under the wrong type, so
    // lookup needs both to match.
    EXPECT_FALSE(LoadImage(resources, L"146", L"ICON", 0));
    EXPECT_FALSE(LoadImage(resources, L"145", L"PNG", 0));
}

} // namespace
