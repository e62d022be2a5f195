// A picture attribute as a layout gives it ("file='p.png' dest='0,2,15,16' corner='2,2,2,2'"): parsed,
// then drawn into a control's rectangle through a window manager's picture cache. The skin folder
// holds one small picture, p.png, and colours need none.

#include "platform/Canvas.h"
#include "platform/TextCodec.h"
#include "tests/fuzz/FuzzInput.h"
#include "uilib/ImageDrawing.h"
#include "uilib/SkinResources.h"
#include "uilib/WindowManagerUI.h"

#include <clocale>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    Platform::Surface picture(6, 5);
    {
        Platform::Canvas canvas(picture);
        canvas.fillRect({0, 0, 6, 5}, 0xFF2080C0);
        canvas.fillRect({1, 1, 4, 3}, 0x80400000);
    }
    if (!picture.writePng(FuzzInput::ScratchFolder() + "/p.png"))
        FuzzInput::Finding("cannot write the picture");
    UiLib::SkinResources::Process().SetResourcePath(Platform::FromNativeText(FuzzInput::ScratchFolder()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UiLib::ImageDrawSpec drawing(Platform::FromUtf8(FuzzInput::Bytes(data, size)));
    UiLib::CWindowManagerUI manager;
    Platform::Surface surface(48, 40);
    Platform::Canvas canvas(surface);
    UiLib::DrawImage(canvas, manager, {4, 3, 44, 37}, {0, 0, 48, 40}, drawing);
    return 0;
}
