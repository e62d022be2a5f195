/*
 * Checks that the window system's idea of a window's place matches what the X server reports
 * through a separate observer connection. The first test opens a question window centred over an
 * owner. The second has the desktop minimise and restore a window, then requires that one click on
 * its close button destroys it. External xdotool commands run through RunWhilePumping, so the
 * frame keeps handling events while each command waits.
 */
#include "tests/x11/X11Fixture.h"

#include "platform/window/WindowSystem.h"

#include <X11/Xatom.h>

#include <gtest/gtest.h>

#include <string>

using namespace X11Fixture;
using LayoutWindow::Frame;
using LayoutWindow::PumpReady;
using LayoutWindow::PumpUntil;
using Platform::Point;
using Platform::Rect;

namespace {

// A 400 by 300 window with a 40-pixel caption band across the top, and a 40-pixel-wide close
// button at the right end of that band.
const wchar_t* const kOwnerLayout = LR"(<Window size="400,300" caption="0,0,0,40">
  <VerticalLayout bkcolor="#FFFFFFFF">
    <HorizontalLayout height="40" bkcolor="#FF2060C0">
      <Control/>
      <Button name="closebtn" width="40" bkcolor="#FFC04040"/>
    </HorizontalLayout>
    <Control/>
  </VerticalLayout>
</Window>)";

bool OnScreenWhereTheWindowSystemSays(Platform::WindowHandle handle) {
    // The window must be mapped, and the server's rectangle must equal the rectangle the window
    // system holds.
    return IsShown(handle) && ServerRect(handle) == Platform::GetWindowRect(handle);
}

// The failure text shows both origins, so a mismatch in placement can be read directly.
std::string Describe(Platform::WindowHandle handle) {
    const Rect server = ServerRect(handle);
    const Rect own = Platform::GetWindowRect(handle);
    return "server " + std::to_string(server.left) + "," + std::to_string(server.top) + ", window system " +
           std::to_string(own.left) + "," + std::to_string(own.top);
}

} // namespace

TEST(X11Placement, AQuestionWindowOpensCentredOverItsOwner) {
    Frame owner(kOwnerLayout);
    // The owner opens at 500,300 and so covers 500..900 by 300..600.
    const Platform::WindowHandle ownerHandle = owner.Open(Platform::kNoWindow, 500, 300);
    ASSERT_TRUE(PumpUntil([&] { return OnScreenWhereTheWindowSystemSays(ownerHandle); }))
        << Describe(ownerHandle);

    // As the message windows open: made visible with no place of its own, sized by its layout, then
    // centred over the owner.
    Frame question(LR"(<Window size="200,100"><VerticalLayout bkcolor="#FF000000"/></Window>)");
    const Platform::WindowHandle handle =
        question.Create(ownerHandle, L"question", 0x10CF0000, 0, {0, 0, 0, 0});
    ASSERT_NE(handle, Platform::kNoWindow);
    question.CenterWindow();
    // Centred over the owner, a 200 by 100 window lands at 500 + 200 - 100 = 600 and 300 + 150 -
    // 50 = 400, giving 600,400,800,500.
    const Rect expected{600, 400, 800, 500};
    // This checks the window system's own rectangle straight after CenterWindow, before the server
    // has caught up.
    EXPECT_EQ(Platform::GetWindowRect(handle), expected);
    EXPECT_TRUE(PumpUntil([&] { return OnScreenWhereTheWindowSystemSays(handle); })) << Describe(handle);
    EXPECT_EQ(ServerRect(handle), expected);
}

TEST(X11Placement, TheFirstClickAfterTheDesktopRestoresTheWindowCounts) {
    // Without a window manager there is nothing to minimise or restore a window, so the test is
    // skipped.
    if (Server().desktop() == XServer::Desktop::Bare)
        GTEST_SKIP() << "only a window manager minimises and restores";
    Frame window(kOwnerLayout);
    const Platform::WindowHandle handle = window.Open(Platform::kNoWindow, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return OnScreenWhereTheWindowSystemSays(handle); })) << Describe(handle);
    // xdotool needs the X window id, not the platform handle.
    const Window native = Native(handle);

    // The desktop minimises the window and restores it, as a task bar does.
    ASSERT_EQ(RunWhilePumping("xdotool windowminimize --sync " + std::to_string(native) + " >/dev/null 2>&1"),
              0);
    ASSERT_TRUE(PumpUntil([&] { return Platform::IsIconic(handle); }));
    ASSERT_EQ(RunWhilePumping("xdotool windowactivate --sync " + std::to_string(native) + " >/dev/null 2>&1"),
              0);
    ASSERT_TRUE(PumpUntil([&] {
        return !Platform::IsIconic(handle) && OnScreenWhereTheWindowSystemSays(handle);
    })) << Describe(handle);

    const Rect& button = window.Find(L"closebtn")->GetPos();
    // GetPos is relative to the window; Screen turns the button's middle into a screen point for
    // xdotool.
    const Point centre = window.Screen({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    ASSERT_EQ(RunWhilePumping("xdotool mousemove " + std::to_string(centre.x) + " " +
                              std::to_string(centre.y) + " click 1 >/dev/null 2>&1"),
              0);
    // A click that reaches the close button destroys the window.
    EXPECT_TRUE(PumpUntil([&] { return !Platform::IsWindow(handle); })) << "the first click was lost";
}
