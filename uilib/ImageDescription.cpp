/*
 * Parses a skin image string into an ImageDescription. A string with no '=' is just a name;
 * otherwise it is a run of key='value' pairs, each applied to its field. Parsing stops at the
 * first malformed pair and keeps the fields already set.
 */
#include "uilib/ImageDescription.h"

#include "uilib/Colour.h"
#include "uilib/ImageLoader.h"
#include "uilib/NumberList.h"

#include <algorithm>

namespace UiLib {

namespace {

bool isWhitespace(wchar_t c) {
    // Every control character counts as whitespace, as the space does.
    return static_cast<std::uint32_t>(c) <= 32;
}

void apply(ImageDescription& image, std::wstring_view key, std::wstring_view value) {
    if (key == L"file" || key == L"res")
        image.name = value;
    else if (key == L"restype")
        image.resourceType = value;
    else if (key == L"color") {
        // The colour stays as text in the name, marked by its resource type, and is parsed when
        // the image is loaded.
        image.name = value;
        image.resourceType = kColorImageType;
    } else if (key == L"dest")
        image.dest = ParseRect(value);
    else if (key == L"source")
        image.source = ParseRect(value);
    else if (key == L"corner" || key == L"scale9")
        image.corner = ParseRect(value);
    else if (key == L"mask")
        image.mask = ParseColour(value);
    else if (key == L"fade") {
        size_t pos = 0;
        // Values outside 0 to 255 are clamped, so fade='300' gives 255.
        image.fade = std::clamp(ReadDecimal(value, pos), 0, 255);
    } else if (key == L"hole")
        image.hole = value == L"true";
    else if (key == L"xtiled")
        image.xTiled = value == L"true";
    else if (key == L"ytiled")
        image.yTiled = value == L"true";
    else if (key == L"hsl")
        image.hsl = value == L"true";
}

} // namespace

ImageDescription ParseImageDescription(std::wstring_view text) {
    ImageDescription image;
    // The whole text stays as the name unless a file, res or color key replaces it.
    image.name = text;
    if (text.find(L'=') == std::wstring_view::npos)
        return image;

    size_t pos = 0;
    auto skipWhitespace = [&] {
        while (pos < text.size() && isWhitespace(text[pos]))
            ++pos;
    };
    for (;;) {
        skipWhitespace();
        const size_t keyStart = pos;
        while (pos < text.size() && text[pos] != L'=' && !isWhitespace(text[pos]))
            ++pos;
        const std::wstring_view key = text.substr(keyStart, pos - keyStart);
        skipWhitespace();
        if (pos >= text.size() || text[pos] != L'=')
            break;
        ++pos;
        skipWhitespace();
        if (pos >= text.size() || text[pos] != L'\'')
            break;
        ++pos;
        const size_t valueEnd = text.find(L'\'', pos);
        if (valueEnd == std::wstring_view::npos)
            break;
        const std::wstring_view value = text.substr(pos, valueEnd - pos);
        // An empty value such as file='' leaves the field as it was.
        if (!value.empty())
            apply(image, key, value);
        pos = valueEnd + 1;
        // A comma or tab after the closing quote ends the parse; extra spaces are fine, because
        // the loop skips whitespace first.
        if (pos >= text.size() || text[pos] != L' ')
            break;
        ++pos;
    }
    return image;
}

} // namespace UiLib
