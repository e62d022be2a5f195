/*
 * Turns a skin image name into premultiplied 32-bit ARGB pixels. A colour type makes a one-pixel
 * image, and any other non-empty type reads a resource embedded in the program. With no type, the
 * skin's archive entry or the file under its resource path is read, and failing that the name is
 * tried as a path. The pixel count is checked before stb_image decodes, and pixels equal to the
 * mask become fully transparent.
 */
#include "uilib/ImageLoader.h"

#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "uilib/Colour.h"
#include "utils/TextConversion.h"

#include <climits>
#include <cwchar>
#include <fstream>
#include <stb/stb_image.h>
#include <vector>

namespace UiLib {

namespace {

constexpr unsigned kUtf8 = 65001;

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

std::unique_ptr<ImageEntry> FromRgba(const uint8_t* rgba, int width, int height, uint32_t mask) {
    auto image = std::make_unique<ImageEntry>();
    image->width = width;
    image->height = height;
    image->mask = mask;
    image->pixels.resize(size_t(width) * size_t(height));
    for (uint32_t& pixel : image->pixels) {
        uint32_t red = rgba[0], green = rgba[1], blue = rgba[2], alpha = rgba[3];
        rgba += 4;
        // Colours are premultiplied by alpha: red 200 at alpha 128 becomes 200*128/255 = 100.
        if (alpha != 255) {
            red = red * alpha / 255;
            green = green * alpha / 255;
            blue = blue * alpha / 255;
            image->hasAlpha = true;
        }
        // The pixel is packed as ARGB, so the mask is compared in that layout; a pixel that
        // matches it becomes 0 and marks the image as having alpha.
        pixel = alpha << 24 | red << 16 | green << 8 | blue;
        if (pixel == mask) {
            pixel = 0;
            image->hasAlpha = true;
        }
    }
    return image;
}

std::unique_ptr<ImageEntry> ColorImage(const std::wstring& name, uint32_t mask) {
    uint32_t color = ParseColour(name);
    // The parsed colour is ARGB; it is split back into the R, G, B, A byte order that FromRgba
    // reads.
    const uint8_t rgba[4] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), uint8_t(color >> 24)};
    return FromRgba(rgba, 1, 1, mask);
}

std::span<const uint8_t> ProgramResource(const std::wstring& name, const std::wstring& type) {
    std::string narrowType = Utils::ToNarrow(type, kUtf8);
    // A name starting with a digit is read as a numeric resource id, so "101" looks up resource
    // 101.
    if (!name.empty() && name[0] >= L'0' && name[0] <= L'9')
        return Platform::FindResource(int(std::wcstol(name.c_str(), nullptr, 10)), narrowType);
    return Platform::FindResource(Utils::ToNarrow(name, kUtf8), narrowType);
}

// At most SkinResources::kMaxFileSize bytes: a name in a layout may point anywhere, /dev/zero too.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes) {
    std::wstring slashed = path;
    for (wchar_t& c : slashed)
        if (c == L'\\')
            c = L'/';
    std::ifstream in(Platform::NativeText(slashed), std::ios::binary);
    if (!in)
        return false;
    // Reading one byte past the limit tells a file of exactly the limit apart from a longer one,
    // which is refused.
    bytes.resize(SkinResources::kMaxFileSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    return !in.bad() && bytes.size() <= SkinResources::kMaxFileSize;
}

} // namespace

std::unique_ptr<ImageEntry> DecodeImage(std::span<const uint8_t> bytes, uint32_t mask) {
    // stb_image takes an int length, so larger buffers are refused before the cast.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return nullptr;
    int width = 0, height = 0, channels = 0;
    // The header's size is checked before any pixel is decoded: a few bytes may claim gigabytes.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels) ||
        int64_t(width) * height > kMaxImagePixels)
        return nullptr;
    std::unique_ptr<stbi_uc, StbFree> rgba(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4));
    if (!rgba)
        return nullptr;
    return FromRgba(rgba.get(), width, height, mask);
}

std::unique_ptr<ImageEntry> LoadImage(const SkinResources& resources, const std::wstring& name,
                                      const std::wstring& type, uint32_t mask) {
    if (type == kColorImageType)
        return ColorImage(name, mask);
    if (!type.empty())
        return DecodeImage(ProgramResource(name, type), mask);

    std::vector<uint8_t> bytes;
    // Without an archive the name is read under the resource path; if that read or the archive
    // entry fails, the name itself is tried as a path.
    bool found = resources.ArchiveName().empty() ? ReadWholeFile(resources.ResourcePath() + name, bytes)
                                                 : resources.ReadArchiveEntry(name, bytes);
    if (!found && !ReadWholeFile(name, bytes))
        return nullptr;
    return DecodeImage(bytes, mask);
}

} // namespace UiLib
