/*
 * Tests how ImageCache looks up, loads, stores and replaces images, using a fixture that copies
 * the skin fixture into a temporary folder so files can be swapped or added under a live cache.
 * Each cache has its own table and also consults the ImageTable it is given, which several caches
 * can share. Cached entries are returned by pointer, so pointer equality shows that a name was not
 * decoded again. The tests also cover names stored exactly as written, failed loads that are not
 * remembered, the own table being asked before the shared one, and re-adding a name that replaces
 * its entry with the new load settings.
 */
#include "uilib/ImageCache.h"
#include "uilib/ImageLoader.h"

#include "tests/uilib/SkinFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace UiLib;
using TestSupport::TempDir;

namespace {

// A skin folder of its own, so pictures can be changed and added under the caches.
class ImageCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The copy must exist before the resource path is set, since every lookup reads from it;
        // m_Skin is built from m_Dir by declaration order, so m_Dir has to stay declared above it.
        std::filesystem::copy(SkinFixture::Folder(), m_Skin, std::filesystem::copy_options::recursive);
        m_Resources.SetResourcePath(m_Skin.wstring());
    }

    TempDir m_Dir;
    std::filesystem::path m_Skin = m_Dir.path() / "skin";
    SkinResources m_Resources;
    ImageTable m_Shared;
    // Declared after m_Resources and m_Shared, which it takes by reference, so both are
    // constructed before the cache and destroyed after it.
    ImageCache m_Cache{m_Resources, m_Shared};
};

TEST_F(ImageCacheTest, SameNameGivesTheSameImageWithoutDecodingAgain) {
    const ImageEntry* first = m_Cache.GetImage(L"res/mainWnd/bg1.png");
    ASSERT_TRUE(first);
    // Even a changed file is not read again while the entry is cached. (Removed first: the Windows
    // C++ library cannot copy over an existing file.)
    std::filesystem::remove(m_Skin / "res/mainWnd/bg1.png");
    std::filesystem::copy_file(m_Skin / "res/common/opaque.png", m_Skin / "res/mainWnd/bg1.png");
    const ImageEntry* second = m_Cache.GetImage(L"res/mainWnd/bg1.png");
    EXPECT_EQ(second, first);
    // bg1.png is 2 pixels wide and opaque.png is 3, so a width of 2 shows the entry decoded before
    // the swap is still the one returned.
    EXPECT_EQ(second->width, 2);
}

TEST_F(ImageCacheTest, KeysAreTheNamesAsWritten) {
    const ImageEntry* slashes = m_Cache.GetImage(L"res/mainWnd/bg1.png");
    const ImageEntry* backslashes = m_Cache.GetImage(L"res\\mainWnd\\bg1.png");
    ASSERT_TRUE(slashes);
    ASSERT_TRUE(backslashes);
    EXPECT_NE(slashes, backslashes);
    // Both spellings reach the same file and decode to equal pixels, yet the cache keeps two
    // separate entries under the two literal keys.
    EXPECT_EQ(slashes->pixels, backslashes->pixels);
    EXPECT_EQ(m_Cache.OwnTable().size(), 2u);
}

TEST_F(ImageCacheTest, ANameThatFailedIsTriedAgain) {
    EXPECT_FALSE(m_Cache.GetImage(L"late.png"));
    EXPECT_FALSE(m_Cache.GetImage(L""));
    // Neither a missing file nor an empty name leaves an entry behind, which is what lets the
    // later call read the file again.
    EXPECT_EQ(m_Cache.OwnTable().size(), 0u);
    std::filesystem::copy_file(m_Skin / "res/common/opaque.png", m_Skin / "late.png");
    const ImageEntry* image = m_Cache.GetImage(L"late.png");
    ASSERT_TRUE(image);
    // A width of 3 is opaque.png's, so the retry really read the newly copied file.
    EXPECT_EQ(image->width, 3);
}

TEST_F(ImageCacheTest, SharedTableServesEveryWindow) {
    ImageCache otherWindow{m_Resources, m_Shared};
    // Empty resource type, mask 0 and no HSL; the final true puts the entry in the shared table,
    // as the two empty own tables below confirm.
    const ImageEntry* shared = m_Cache.AddImage(L"res/common/opaque.png", {}, 0, false, true);
    ASSERT_TRUE(shared);
    EXPECT_EQ(otherWindow.GetImage(L"res/common/opaque.png"), shared);
    EXPECT_EQ(m_Cache.OwnTable().size(), 0u);
    EXPECT_EQ(otherWindow.OwnTable().size(), 0u);

    // The window's own table is asked first.
    const ImageEntry* own = otherWindow.AddImage(L"res/common/opaque.png");
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(otherWindow.GetImage(L"res/common/opaque.png"), own);
    // m_Cache has no own entry for the name, so it still falls through to the shared one.
    EXPECT_EQ(m_Cache.GetImage(L"res/common/opaque.png"), shared);

    // A cache set to use shared resources adds everything to the shared table.
    otherWindow.SetUseSharedResources(true);
    const ImageEntry* added = otherWindow.AddImage(L"res/mainWnd/bg1.png");
    EXPECT_EQ(m_Cache.GetImage(L"res/mainWnd/bg1.png"), added);
    // bg1.png joins opaque.png in the shared table, and m_Cache sees it without adding anything
    // itself.
    EXPECT_EQ(m_Shared.size(), 2u);
}

TEST_F(ImageCacheTest, AddingReplacesAndKeepsHowTheImageWasLoaded) {
    m_Cache.AddImage(L"res/mainWnd/bg1.png");
    // Mask 0xFFFF0000 is opaque red, which is bg1.png's second pixel, so that pixel comes out as
    // 0; the fourth argument sets useHsl.
    const ImageEntry* replaced = m_Cache.AddImage(L"res/mainWnd/bg1.png", {}, 0xFFFF0000, true);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(m_Cache.OwnTable().size(), 1u);
    EXPECT_EQ(m_Cache.GetImage(L"res/mainWnd/bg1.png"), replaced);
    EXPECT_EQ(replaced->mask, 0xFFFF0000u);
    EXPECT_EQ(replaced->pixels[1], 0u); // masked
    EXPECT_TRUE(replaced->useHsl);
    // sourcePixels keeps the same masked pixels as pixels, not a copy of the unmasked file.
    EXPECT_EQ(replaced->sourcePixels, replaced->pixels);

    // A colour literal loaded as kColorImageType keeps its type but gets no source pixels and no
    // HSL flag.
    const ImageEntry* colour = m_Cache.AddImage(L"#FF102030", kColorImageType);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->resourceType, kColorImageType);
    EXPECT_FALSE(colour->useHsl);
    EXPECT_TRUE(colour->sourcePixels.empty());
}

} // namespace
