// A layout file as a skin author writes it: read by the layout document, built into controls (the
// framework's and the installer's own), then shown, laid out and painted once in a window on the
// headless display, as the skin previewer does.

#include "platform/TextCodec.h"
#include "platform/window/WindowSystem.h"
#include "tests/fuzz/FuzzInput.h"
#include "ui/InstallerControls.h"
#include "uilib/LayoutBuilder.h"
#include "uilib/SkinResources.h"
#include "uilib/UiFrame.h"

#include <clocale>

namespace {

constexpr const wchar_t* kLayoutFile = L"layout.xml";

class InstallerControls : public UiLib::IDialogBuilderCallback {
public:
    std::unique_ptr<UiLib::CControlUI> CreateControl(const std::wstring& className) override {
        return UiLib::CreateInstallerControl(className);
    }
};

class LayoutWindow : public UiLib::CUiFrame {
public:
    LayoutWindow()
        : CUiFrame(UiLib::FrameParams{UiLib::ResourceType::File, 0, {}, kLayoutFile, L"FuzzLayout"}) {}
    std::unique_ptr<UiLib::CControlUI> CreateControl(const std::wstring& className) override {
        return UiLib::CreateInstallerControl(className);
    }
};

// Everything that is ready, without the timers, which would otherwise keep an animation going.
void PaintOnce() {
    Platform::Message message;
    while (Platform::TakeReadyMessage(message)) {
        if (message.message == Platform::Msg::kTimer)
            continue;
        UiLib::CWindowManagerUI::Dispatch(message);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    UiLib::SkinResources::Process().SetResourcePath(Platform::FromNativeText(FuzzInput::ScratchFolder()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput::WriteFile(FuzzInput::ScratchFolder() + "/layout.xml", FuzzInput::Bytes(data, size));

    // A window whose layout does not build ends the process by design; the builder alone says first.
    InstallerControls controls;
    UiLib::CLayoutBuilder builder;
    if (!builder.Create(kLayoutFile, {}, &controls))
        return 0;

    LayoutWindow window;
    if (window.Create(Platform::kNoWindow, L"fuzz", Platform::Style::kPopup, 0, {0, 0, 320, 240}) ==
        Platform::kNoWindow)
        return 0;
    window.ShowWindow(true, false);
    PaintOnce();
    return 0;
}
