/*
 * Opens the folder picker over a live frame with no session bus available, so the desktop's dialog
 * program shows the picker. While that dialog is up, the test checks that the owner still receives
 * notifications and repaints, then closes the dialog with Escape and expects the callback to
 * report no folder.
 */
#include "tests/x11/X11Fixture.h"

#include "platform/FolderPicker.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

using namespace X11Fixture;
using LayoutWindow::Frame;
using LayoutWindow::PumpUntil;

TEST(FolderPickerX11, WhileZenityIsOpenItsOwnerPaintsAndHandlesMessages) {
    // No session bus, so no portal: the desktop's dialog program answers.
    ScopedEnvironment environment;
    // This points the bus address at a path that does not exist, so any connection to the session
    // bus fails.
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tovaclip-test-bus");
    Frame owner(LR"(<Window size="240,120"><VerticalLayout name="back" bkcolor="#FF2060C0"/></Window>)");
    // The owner window opens at screen position 100,100.
    const Platform::WindowHandle handle = owner.Open(Platform::kNoWindow, 100, 100);
    ASSERT_TRUE(PumpUntil([&] { return IsShown(handle); }));

    std::atomic<bool> answered{false};
    // The answer starts out non-empty, so the final nullopt check proves the callback really wrote
    // it.
    std::optional<std::wstring> answer = L"none yet";
    Platform::FolderPicker picker(L"选择一个文件夹", Platform::ExternalWindowId(handle),
                                  [&](std::optional<std::wstring> folder) {
                                      answer = std::move(folder);
                                      answered = true;
                                  });
    Window dialog = 0;
    Platform::Rect dialogRect;
    // The dialog is found by its exact title once it is visible.
    ASSERT_TRUE(FindWindow("选择一个文件夹", dialog, dialogRect)) << "zenity did not open";

    // The owner's loop runs while the dialog is open: a posted notification arrives, a change is painted.
    UiLib::CControlUI* back = owner.Find(L"back");
    owner.GetManager().SendNotify(back, L"ping", 0, 0, true);
    EXPECT_TRUE(PumpUntil([&] { return !owner.NotesOf(L"ping").empty(); }));
    // Pixel 20,20 lies inside "back", which fills the window, so that pixel shows the repaint.
    back->SetBkColor(0xFFC04020);
    EXPECT_TRUE(PumpUntil([&] {
        const Platform::Surface* pixels = Platform::GetWindowPixels(handle);
        return pixels && pixels->pixel(20, 20) == 0xFFC04020;
    }));
    // The callback must not have run while the dialog is still open.
    EXPECT_FALSE(answered);

    // Escape in the dialog: the user chose nothing.
    EXPECT_EQ(RunWhilePumping("xdotool windowfocus --sync " + std::to_string(dialog) +
                              " key Escape >/dev/null 2>&1"),
              0);
    EXPECT_TRUE(PumpUntil([&] { return answered.load(); }, 10000));
    EXPECT_EQ(answer, std::nullopt);
}
