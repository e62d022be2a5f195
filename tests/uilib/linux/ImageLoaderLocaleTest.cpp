#include "uilib/ImageLoader.h"

#include "platform/TextCodec.h"
#include "tests/support/ScopedLocale.h"
#include "tests/uilib/SkinFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

// The C library's code page is the locale's on Linux; Windows keeps its own, whatever the locale.
using namespace UiLib;
using TestSupport::TempDir;

namespace {

const std::filesystem::path kOpaque = SkinFixture::Folder() / "res/common/opaque.png";

// Paths go to the C library in the system code page: a picture in a Chinese folder loads where the
// code page carries the name, and is simply missing where it does not.
TEST(ImageLoaderTest, PictureNamesBeyondAscii) {
    TempDir dir;
    const std::string folder = (dir.path() / "图片").string();
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(kOpaque, folder + "/按钮.png");
    {
        ScopedLocale utf8("C.UTF-8");
        ASSERT_TRUE(utf8.active());
        SkinResources resources;
        resources.SetResourcePath(Platform::FromNativeText(folder));
        auto image = LoadImage(resources, L"按钮.png", {}, 0);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 3);
        EXPECT_TRUE(LoadImage(SkinResources(), Platform::FromNativeText(folder + "/按钮.png"), {}, 0));
    }
    ScopedLocale ascii("C");
    SkinResources resources;
    resources.SetResourcePath(L"/tmp/图片");
    EXPECT_FALSE(LoadImage(resources, L"按钮.png", {}, 0));
}

} // namespace
