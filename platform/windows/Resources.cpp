#include "platform/Resources.h"

#include "platform/TextCodec.h"

#include <windows.h>

#include <algorithm>
#include <string>

// Our own name, not the system's macro of the same spelling.
#undef FindResource

namespace Platform {
namespace {

// The layout of an icon group resource: a header, then one entry per image.
#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD size;
    WORD id;
};
#pragma pack(pop)

std::span<const uint8_t> bytesOf(const wchar_t* name, const wchar_t* type) {
    HRSRC found = FindResourceW(nullptr, name, type);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return {};
    return {static_cast<const uint8_t*>(bytes), SizeofResource(nullptr, found)};
}

// The program's icon is a group of images; its first image is the picture the build put in (a PNG).
std::span<const uint8_t> iconImage(const wchar_t* name) {
    const std::span<const uint8_t> group = bytesOf(name, MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    if (group.size() < sizeof(IconGroupHeader) + sizeof(IconGroupEntry))
        return {};
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    if (header->count == 0)
        return {};
    const auto* entry = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));
    return bytesOf(MAKEINTRESOURCEW(entry->id), MAKEINTRESOURCEW(3)); // RT_ICON
}

std::span<const uint8_t> lookUp(const wchar_t* name, std::string_view type) {
    if (CompareStringOrdinal(FromUtf8(type).c_str(), -1, L"ICON", -1, TRUE) == CSTR_EQUAL)
        return iconImage(name);
    return bytesOf(name, FromUtf8(type).c_str());
}

} // namespace

std::span<const uint8_t> FindResource(std::string_view name, std::string_view type) {
    // A name in decimal digits was embedded as that number (the resource script writes it bare), and
    // the system finds numbered resources only by number.
    const bool number = !name.empty() && name.size() <= 5 &&
                        std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number && std::stoi(std::string(name)) <= 0xFFFF)
        return FindResource(std::stoi(std::string(name)), type);
    return lookUp(FromUtf8(name).c_str(), type);
}

std::span<const uint8_t> FindResource(int id, std::string_view type) {
    return lookUp(MAKEINTRESOURCEW(id), type);
}

} // namespace Platform
