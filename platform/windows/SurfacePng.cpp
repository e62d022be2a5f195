/*
 * Saves a Surface as a PNG file. Each premultiplied pixel, packed with alpha in the top byte, is
 * turned into straight RGBA in a separate buffer. stb encodes that buffer and streams its output
 * through WriteToFile into a file opened by wide path. Success needs the encoding, the flush and
 * the stream's error flag all to agree.
 */
#include "platform/CanvasCairo.h"

#include "platform/TextCodec.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace Platform {

namespace {

struct FileRef {
    // As the unique_ptr's deleter, this closes the file on every return path.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void WriteToFile(void* context, void* data, int size) {
    auto* file = static_cast<std::FILE*>(context);
    // stb may call this several times with successive chunks; write errors surface later through
    // ferror.
    std::fwrite(data, 1, static_cast<std::size_t>(size), file);
}

} // namespace

// The surface's pixels are premultiplied; a PNG file holds them straight, in RGBA order.
bool Surface::writePng(const std::string& path) const {
    const int w = width();
    const int h = height();
    // The product is formed in size_t so that it does not overflow int arithmetic.
    std::vector<unsigned char> straight(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t value = pixel(x, y);
            const unsigned alpha = value >> 24;
            unsigned char* out = &straight[(static_cast<std::size_t>(y) * w + x) * 4];
            const unsigned channels[3] = {(value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF};
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<unsigned char>(alpha ? (channels[c] * 255 + alpha / 2) / alpha : 0);
            out[3] = static_cast<unsigned char>(alpha);
        }
    }
    // The path is in the system code page; text that fails to convert becomes an empty name, and
    // the open fails.
    std::unique_ptr<std::FILE, FileRef> file(_wfopen(FromNativeText(path).c_str(), L"wb"));
    if (!file)
        return false;
    const bool written =
        stbi_write_png_to_func(WriteToFile, file.get(), w, h, 4, straight.data(), w * 4) != 0;
    return written && std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

} // namespace Platform
