// A skin's language file, as a skin author writes it: applied to a window's numbered-text table for
// one of the installer's languages, chosen by the input's length.

#include "platform/TextCodec.h"
#include "tests/fuzz/FuzzInput.h"
#include "ui/Language.h"
#include "uilib/SkinResources.h"
#include "uilib/WindowManagerUI.h"

#include <clocale>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    UiLib::SkinResources::Process().SetResourcePath(Platform::FromNativeText(FuzzInput::ScratchFolder()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput::WriteFile(FuzzInput::ScratchFolder() + "/language.json", FuzzInput::Bytes(data, size));
    UiLib::CWindowManagerUI manager;
    const int index = int(size % UiLib::kLanguageCount);
    if (UiLib::ApplyLanguage(manager, index, {}) != (size == 0 ? 0 : index))
        FuzzInput::Finding("the language index was not kept");
    return 0;
}
