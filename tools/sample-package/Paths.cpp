/*
 * Converts between UTF-8 text and filesystem paths through std::u8string, copying each byte
 * unchanged.
 */
#include "tools/sample-package/System.h"

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
