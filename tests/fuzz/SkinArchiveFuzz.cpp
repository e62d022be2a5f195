// A skin package as a skin author ships it: a 7z archive opened from memory, every entry found again
// by its name and read, and decoded as a picture (the pictures' road; layouts are another target's).

#include "tests/fuzz/FuzzInput.h"
#include "uilib/ImageLoader.h"
#include "uilib/SkinArchive.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<UiLib::SkinArchive> archive = UiLib::SkinArchive::OpenMemory({data, size});
    if (!archive)
        return 0;
    for (const UiLib::SkinArchive::Entry& entry : archive->entries()) {
        const std::optional<UiLib::SkinArchive::Found> found = archive->FindEntry(entry.path);
        if (!found)
            FuzzInput::Finding("an entry is not found by its own name");
        std::vector<uint8_t> bytes(archive->entries()[found->index].bytes.size());
        if (!archive->ExtractEntry(found->index, bytes))
            FuzzInput::Finding("a found entry does not extract");
        UiLib::DecodeImage(bytes, 0);
    }
    return 0;
}
