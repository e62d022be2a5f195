/*
 * Tests the X11 window backend against a real X server. Each test builds a window from a layout
 * and opens it with OpenShown. It then acts as a user or another program would: through xdotool
 * commands run by RunWhilePumping, a separate X connection, or the fixture's Observer connection.
 * Meanwhile the test thread keeps pumping messages so the window can answer. Results are read from
 * both the window system (rectangles, click and text notes) and the server (ServerRect,
 * properties, screenshots), so each check also shows the two agree. Some checks depend on the
 * desktop the XServer started (bare, window manager or compositor) and return early or expect
 * other values there.
 */
#include "tests/x11/X11Fixture.h"

#include "platform/window/WindowSystem.h"
#include "uilib/WindowIcon.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace X11Fixture;
using LayoutWindow::Frame;
using LayoutWindow::Note;
using LayoutWindow::Plain;
using LayoutWindow::PumpReady;
using LayoutWindow::PumpUntil;
using Platform::Point;
using Platform::Rect;

namespace {

// No text: what the server shows can be compared with the window's own pixels exactly.
const wchar_t* const kLayout = LR"(<Window size="320,220" caption="0,0,0,40" roundcorner="10,10">
  <VerticalLayout bkcolor="#FFFFFFFF">
    <HorizontalLayout height="40" bkcolor="#FF2060C0">
      <Label name="title" width="120"/>
      <Control/>
      <Button name="pin" width="40" bkcolor="#FF40A040"/>
      <Button name="closebtn" width="40" bkcolor="#FFC04040"/>
    </HorizontalLayout>
    <Edit name="edit" height="30" bkcolor="#FFEEEEEE"/>
    <Button name="ok" height="40" bkcolor="#FF808080" hotbkcolor="#FF808080"/>
    <Control/>
  </VerticalLayout>
</Window>)";

// Output is thrown away so only the exit status matters; callers require it to be 0 from
// RunWhilePumping.
std::string Xdotool(const std::string& arguments) {
    return "xdotool " + arguments + " >/dev/null 2>&1";
}

// "mousemove x y" for a point of the window.
template <typename Window> std::string MoveTo(Window& window, Point client) {
    // Converts client coordinates to screen coordinates, because xdotool moves the pointer in
    // screen space.
    const Point screen = window.Screen(client);
    return "mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y);
}

template <typename Window> Point Centre(Window& window, const wchar_t* name) {
    // Integer midpoint of the control's rectangle; a control at left 200, right 240 gives x 220.
    // Find is expected to succeed, since a missing name would dereference null.
    const Rect& rect = window.Find(name)->GetPos();
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

template <typename Window> Platform::WindowHandle OpenShown(Window& window, int left = 200, int top = 150) {
    // Opens with no owner at the given screen position; the layout supplies the size.
    const Platform::WindowHandle handle = window.Open(Platform::kNoWindow, left, top);
    EXPECT_TRUE(PumpUntil([&] {
        // Being mapped is not enough: the server's geometry must also match what the window system
        // reports, so later tests can compare either one. On failure, both positions are printed.
        return IsShown(handle) && ServerRect(handle) == Platform::GetWindowRect(handle);
    })) << "server "
        << ServerRect(handle).left << "," << ServerRect(handle).top << ", window system "
        << Platform::GetWindowRect(handle).left << "," << Platform::GetWindowRect(handle).top;
    return handle;
}

} // namespace

// The window opens at 200,150 with the layout's 320x220, so its server rectangle is 200,150 to
// 520,370.
TEST(X11Window, MapsAtTheLayoutsSizeWithItsRoundedShape) {
    Frame window(kLayout);
    const Platform::WindowHandle handle = OpenShown(window);
    const Rect rect = ServerRect(handle);
    EXPECT_EQ(rect, (Rect{200, 150, 520, 370}));

    int count = 0, ordering = 0;
    // Reads the bounding shape from the observer connection, as another program sees it; more than
    // one rectangle means the corners were cut.
    XRectangle* shape = XShapeGetRectangles(Observer(), Native(handle), ShapeBounding, &count, &ordering);
    ASSERT_NE(shape, nullptr);
    ASSERT_GT(count, 1);
    // The top row is cut at the corners, a middle row spans the whole width.
    int topLeft = 320, middleWidth = 0;
    for (int i = 0; i < count; ++i) {
        if (shape[i].y == 0)
            topLeft = std::min<int>(topLeft, shape[i].x);
        // Row 110 is half of the 220-pixel height, far from any rounded corner, so some rectangle
        // covering it must span all 320 pixels.
        if (shape[i].y <= 110 && shape[i].y + shape[i].height > 110)
            middleWidth = std::max<int>(middleWidth, shape[i].width);
    }
    // XShapeGetRectangles hands back memory the caller frees with XFree.
    XFree(shape);
    EXPECT_GT(topLeft, 0);
    EXPECT_EQ(middleWidth, 320);
}

TEST(X11Window, TheCaptionDragsTheWindowAButtonInItDoesNot) {
    Frame window(kLayout);
    const Platform::WindowHandle handle = OpenShown(window);
    const Rect before = Platform::GetWindowRect(handle);
    // Point 60,20 lies in the 40-pixel caption band and inside the 120-wide title label, away from
    // the buttons.
    const Point grip = window.Screen({60, 20});
    // Two relative moves of 20,15 with pauses between them add up to an offset of 40,30. The
    // sleeps give the window time to act on each step before the button is released.
    const std::string drag =
        "mousemove " + std::to_string(grip.x) + " " + std::to_string(grip.y) +
        " mousedown 1 sleep 0.2 mousemove_relative 20 15 sleep 0.2 mousemove_relative 20 15"
        " sleep 0.3 mouseup 1 sleep 0.2";
    ASSERT_EQ(RunWhilePumping(Xdotool(drag)), 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            // Both views must reach the new place: the window system's rectangle and the one the
            // server holds.
            return Platform::GetWindowRect(handle) == Offset(before, 40, 30) &&
                   ServerRect(handle) == Offset(before, 40, 30);
        },
        3000))
        << "window at " << Platform::GetWindowRect(handle).left << "," << Platform::GetWindowRect(handle).top
        << ", server at " << ServerRect(handle).left << "," << ServerRect(handle).top;

    // Pressing a button of the caption and moving the pointer moves nothing; a plain click clicks.
    const Rect moved = Platform::GetWindowRect(handle);
    // The press starts on the pin's centre and moves 30 pixels down, out of the 40-pixel caption,
    // before release. The pointer then returns to the pin for one plain click. Only that click may
    // count, and the window must not move.
    const std::string press =
        MoveTo(window, Centre(window, L"pin")) +
        " mousedown 1 sleep 0.2 mousemove_relative 5 30 sleep 0.2 mouseup 1 sleep 0.1 " +
        MoveTo(window, Centre(window, L"pin")) + " click 1";
    ASSERT_EQ(RunWhilePumping(Xdotool(press)), 0);
    EXPECT_TRUE(PumpUntil([&] { return window.NotesOf(L"click").size() == 1; }));
    EXPECT_EQ(Platform::GetWindowRect(handle), moved);
    EXPECT_EQ(ServerRect(handle), moved);
}

TEST(X11Window, EscapeDoesNothingButtonsClickAndTypingFillsTheEdit) {
    Frame window(kLayout);
    const Platform::WindowHandle handle = OpenShown(window);
    // Escape is sent after clicking ok; the edit is then clicked to take focus. The Chinese
    // characters can be typed because XServer::MapCharacterKeys put their keysyms on free keys
    // before any desktop program started.
    const std::string actions = MoveTo(window, Centre(window, L"ok")) + " click 1 key Escape " +
                                MoveTo(window, Centre(window, L"edit")) +
                                " click 1 sleep 0.1 type --delay 30 'abc中文'";
    ASSERT_EQ(RunWhilePumping(Xdotool(actions)), 0);
    // Typing arrives one key at a time, with a 30 ms delay, so the test pumps until the whole
    // string is in the edit. On failure, it reports only the length.
    EXPECT_TRUE(PumpUntil([&] { return window.Find(L"edit")->GetText() == L"abc中文"; }))
        << "edit holds " << window.Find(L"edit")->GetText().size() << " characters";
    // Escape must not have closed the window.
    EXPECT_TRUE(Platform::IsWindow(handle));
    std::vector<std::wstring> clicked;
    for (const Note& note : window.NotesOf(L"click"))
        clicked.push_back(note.sender);
    // Only ok reports a click; clicking the edit must not produce one.
    EXPECT_EQ(clicked, (std::vector<std::wstring>{L"ok"}));
    EXPECT_FALSE(window.NotesOf(L"textchanged").empty());
}

TEST(X11Window, AModalWindowDisablesItsOwnerUntilItCloses) {
    Plain owner(kLayout);
    const Platform::WindowHandle ownerWindow = OpenShown(owner, 100, 100);
    const Point ownerButton = owner.Screen(Centre(owner, L"ok"));
    Plain dialog(LR"(<Window size="200,100"><VerticalLayout bkcolor="#FF000000"/></Window>)");
    // The dialog is owned by ownerWindow; ShowModal below is expected to disable that owner while
    // it runs.
    const Platform::WindowHandle dialogWindow =
        dialog.Create(ownerWindow, L"tip", Platform::Style::kPopup, 0, {700, 500, 710, 510});
    const Window dialogNative = Native(dialogWindow);
    // The thread opens its own connection from the display name, because Observer is for the test
    // thread only.
    const std::string display = Server().displayName();
    // Acts once the dialog is on the screen: clicks the owner (nothing happens), then presses Escape.
    std::thread user([=] {
        ::Display* connection = XOpenDisplay(display.c_str());
        XWindowAttributes attributes{};
        // Escape ends the modal loop also when the dialog never showed, so the test fails, not hangs.
        if (!TestSupport::WaitUntil([&] {
                // Waits until the dialog is viewable on the server before acting, so the click on
                // the owner happens while the modal loop runs.
                return XGetWindowAttributes(connection, dialogNative, &attributes) &&
                       attributes.map_state == IsViewable;
            }))
            ADD_FAILURE() << "the dialog did not show";
        XCloseDisplay(connection);
        // windowfocus --sync waits until the dialog has the focus, so Escape goes to the dialog
        // and not to the owner just clicked.
        std::system(Xdotool("sleep 0.2 mousemove " + std::to_string(ownerButton.x) + " " +
                            std::to_string(ownerButton.y) + " click 1 sleep 0.2 windowfocus --sync " +
                            std::to_string(dialogNative) + " key Escape")
                        .c_str());
    });
    // ShowModal pumps messages on this thread until Escape ends it. The thread is joined only
    // afterwards, because the xdotool run needs the pump going.
    const unsigned result = dialog.ShowModal();
    user.join();
    EXPECT_EQ(result, 1u);
    // Delivers anything still queued, so a click that reached the owner during the modal loop
    // would now show as a note.
    PumpReady();
    EXPECT_TRUE(owner.NotesOf(L"click").empty());
    EXPECT_TRUE(Platform::IsWindowEnabled(ownerWindow));

    // Enabled again, the owner takes clicks.
    ASSERT_EQ(RunWhilePumping(Xdotool(MoveTo(owner, Centre(owner, L"ok")) + " click 1")), 0);
    // A fresh click after the dialog closes must register exactly once.
    EXPECT_TRUE(PumpUntil([&] { return owner.NotesOf(L"click").size() == 1; }));
}

namespace {

// Records the messages another program or thread sends it.
class Listening : public Frame {
public:
    using Frame::Frame;
    // Pairs of message id and wParam in arrival order; written on the window's thread by
    // HandleCustomMessage.
    std::vector<std::pair<unsigned, Platform::WParam>> received;

protected:
    Platform::LResult HandleCustomMessage(unsigned message, Platform::WParam wParam, Platform::LParam lParam,
                                          bool& handled) override {
        // Only these two ids are recorded and answered with 0; every other message goes on to
        // Frame.
        if (message == Platform::Msg::kUser + 200 || message == Platform::Msg::kUser + 1000) {
            received.emplace_back(message, wParam);
            return 0;
        }
        return Frame::HandleCustomMessage(message, wParam, lParam, handled);
    }
};

} // namespace

TEST(X11Window, MessagesFromAnotherThreadAndAnotherProgramArriveInOrder) {
    Listening window(kLayout);
    const Platform::WindowHandle handle = OpenShown(window);
    // Posts 20 messages from a second thread, with values 1 to 20, while the program side sends
    // its own.
    std::thread poster([handle] {
        for (int i = 1; i <= 20; ++i)
            Platform::PostWindowMessage(handle, Platform::Msg::kUser + 1000,
                                        static_cast<Platform::WParam>(i));
    });
    std::string command;
    // Chains five runs of the sending program with &&, so one failing stops the chain; the final
    // true completes the trailing &&.
    for (int i = 1; i <= 5; ++i)
        command += TestSupport::BinPath("x11-send-message").string() + " " + std::to_string(Native(handle)) +
                   " 1224 " + std::to_string(i) + " 0 && ";
    ASSERT_EQ(RunWhilePumping(command + "true"), 0);
    poster.join();
    // 20 posted plus 5 sent makes 25.
    ASSERT_TRUE(PumpUntil([&] { return window.received.size() == 25; }));
    std::vector<Platform::WParam> fromThread, fromProgram;
    // Splits by id: kUser+200 counts as the other program's, the rest as the thread's. Order is
    // checked within each source, not how the two interleave.
    for (const auto& [message, wParam] : window.received)
        (message == Platform::Msg::kUser + 200 ? fromProgram : fromThread).push_back(wParam);
    EXPECT_EQ(fromProgram, (std::vector<Platform::WParam>{1, 2, 3, 4, 5}));
    ASSERT_EQ(fromThread.size(), 20u);
    for (size_t i = 0; i < fromThread.size(); ++i)
        EXPECT_EQ(fromThread[i], i + 1);
}

TEST(X11Window, MinimiseAndRestore) {
    Frame window(kLayout);
    const Platform::WindowHandle handle = OpenShown(window);
    // Minimising must take the window off the screen, and IsIconic must agree.
    Platform::ShowWindow(handle, Platform::Show::kMinimize);
    EXPECT_TRUE(PumpUntil([&] { return !IsShown(handle); }));
    EXPECT_TRUE(Platform::IsIconic(handle));
    Platform::ShowWindow(handle, Platform::Show::kRestore);
    EXPECT_TRUE(PumpUntil([&] { return IsShown(handle); }));
    EXPECT_FALSE(Platform::IsIconic(handle));

    // Without a window manager, nothing handles WM_CHANGE_STATE, so the rest applies only with
    // one.
    if (Server().desktop() == XServer::Desktop::Bare)
        return;
    // The desktop minimises the window (as a task bar does): the window system learns of it. A user
    // does so long after the window manager marked the restored window normal and the program saw it.
    const Atom wmState = XInternAtom(Observer(), "WM_STATE", False);
    // Waits until the window manager has set WM_STATE to NormalState on the restored window.
    // Asking to iconify before that could race with the restore.
    ASSERT_TRUE(PumpUntil([&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(Observer(), Native(handle), wmState, 0, 2, False, wmState, &type, &format, &count,
                           &after, &data);
        const bool normal = data && count >= 1 && *reinterpret_cast<long*>(data) == NormalState;
        if (data)
            XFree(data);
        return normal;
    }));
    // sync and PumpReady let the program catch up on the normal state before the desktop changes
    // it.
    Backend().sync();
    PumpReady();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Native(handle);
    event.xclient.message_type = XInternAtom(Observer(), "WM_CHANGE_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = IconicState;
    // WM_CHANGE_STATE goes to the root with the substructure masks, where the window manager
    // listens for it; the program must learn of the change from the server.
    XSendEvent(Observer(), DefaultRootWindow(Observer()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(Observer());
    EXPECT_TRUE(PumpUntil([&] { return Platform::IsIconic(handle); }));
}

TEST(X11Window, TheScreenShowsTheWindowsOwnPixels) {
    Frame window(kLayout);
    const Platform::WindowHandle handle = OpenShown(window);
    const Rect rect = Platform::GetWindowRect(handle);
    const Platform::Surface* pixels = Platform::GetWindowPixels(handle);
    // The window's own pixels and its shape region, read back through the window system for
    // comparison with the screen.
    const auto region = Platform::GetWindowRegion(handle);
    ASSERT_TRUE(pixels && region);
    // different starts at -1 so that a failure before any full screenshot shows -1 rather than 0.
    int compared = 0, different = -1;
    // Exposures and paints land in their own time: the screen catches up within the deadline.
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<std::uint32_t> screen = Screenshot(rect);
        // A short screenshot is treated as not ready yet and the test pumps again.
        if (screen.size() != static_cast<size_t>(rect.width() * rect.height()))
            return false;
        compared = different = 0;
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                // Pixels outside the shape region, such as the rounded corners, are skipped.
                if (!region->contains({x, y}))
                    continue;
                ++compared;
                // The window's alpha byte is masked off because screenshots hold 0x00RRGGBB.
                different +=
                    screen[static_cast<size_t>(y * rect.width() + x)] != (pixels->pixel(x, y) & 0xFFFFFF);
            }
        }
        return different == 0;
    })) << different
        << " of " << compared << " pixels differ";
    // The window holds 320 x 220 = 70400 pixels; after the corners are cut, well over 60000 must
    // still have been compared.
    EXPECT_GT(compared, 60000);
}

TEST(X11Window, TheIconComesFromTheEmbeddedIconResource) {
    // The icon is there before the window shows, as the installer's windows set it: a window manager
    // gives a window without one its own.
    Plain window(kLayout);
    const Platform::WindowHandle handle =
        window.Create(Platform::kNoWindow, L"icon", Platform::Style::kPopup, 0, {200, 150, 210, 160});
    // The icon is set before ShowWindow. Resource 145 must succeed and 146 must fail.
    ASSERT_TRUE(UiLib::SetWindowIconFromResource(handle, 145));
    EXPECT_FALSE(UiLib::SetWindowIconFromResource(handle, 146));
    window.ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return IsShown(handle); }));
    // Makes the program's requests reach the server before the observer reads the property.
    Backend().sync();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 64 longs of CARDINAL data; the icon needs only 5.
    ASSERT_EQ(XGetWindowProperty(Observer(), Native(handle), XInternAtom(Observer(), "_NET_WM_ICON", False),
                                 0, 64, False, XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    const long* icon = reinterpret_cast<long*>(data);
    // The fixture's 3 x 1 opaque picture: width, height, then three opaque pixels.
    ASSERT_EQ(count, 5u);
    EXPECT_EQ(icon[0], 3);
    EXPECT_EQ(icon[1], 1);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ((static_cast<unsigned long>(icon[i]) & 0xFFFFFFFFu) >> 24, 0xFFu); // 32-bit values in longs
    XFree(data);
}

TEST(X11Window, AShadowOnlyWithACompositorBehindTheWindowAndClickThrough) {
    // A button filling a window; the shadowed window opens right of it so that its shadow lies over
    // the button's right edge.
    Plain below(
        LR"(<Window size="200,100"><VerticalLayout><Button name="ok" bkcolor="#FF808080"/></VerticalLayout></Window>)");
    // The button's window covers x 100 to 300, so screen x 299 is still on the button.
    const Platform::WindowHandle belowWindow = OpenShown(below, 100, 100);
    Frame shadowed(LR"(<Window size="200,100" roundcorner="4,4" showshadow="true" shadowsize="6"
        shadowsharpness="10" shadowdarkness="20" shadowposition="1,1" shadowcolor="#26003B76">
        <VerticalLayout bkcolor="#FFFFFFFF"/></Window>)");
    // Opens at 302,100. A shadow of size 6, offset by 1,1, reaches left to 302 - 6 + 1 = 297, over
    // the button's right edge.
    const Platform::WindowHandle handle = OpenShown(shadowed, 302, 100);
    const unsigned long shadow = Backend().shadowWindow(handle);
    // Without a compositor, no shadow window is made; the rest needs one.
    if (Server().desktop() != XServer::Desktop::Composited) {
        EXPECT_EQ(shadow, 0u);
        return;
    }
    ASSERT_NE(shadow, 0u);
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(Observer(), shadow, &attributes) && attributes.map_state == IsViewable;
    }));
    XWindowAttributes attributes{};
    XGetWindowAttributes(Observer(), shadow, &attributes);
    // Size 6 and offset 1 put the shadow 5 pixels left and above the window: 297,95. It grows by 6
    // on each side: 200 + 12 = 212 wide and 100 + 12 = 112 high. Depth 32 gives it alpha.
    EXPECT_EQ(attributes.x, 302 - 5);
    EXPECT_EQ(attributes.y, 100 - 5);
    EXPECT_EQ(attributes.width, 212);
    EXPECT_EQ(attributes.height, 112);
    EXPECT_EQ(attributes.depth, 32);

    // A click on the button under the shadow reaches the button.
    ASSERT_EQ(RunWhilePumping(Xdotool("mousemove 299 150 click 1")), 0);
    EXPECT_TRUE(PumpUntil([&] { return below.NotesOf(L"click").size() == 1; }));
    (void)belowWindow;
}

TEST(X11Window, OpacityLayeredPixelsAndNoActivateReachTheServer) {
    // The opacity the compositing manager applies, as another program reads it.
    Plain faded(LR"(<Window size="200,100" opacity="128"><VerticalLayout bkcolor="#FFFFFFFF"/></Window>)");
    const Platform::WindowHandle fadedWindow = OpenShown(faded, 100, 100);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(Observer(), Native(fadedWindow),
                                 XInternAtom(Observer(), "_NET_WM_WINDOW_OPACITY", False), 0, 1, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    // Only the low 32 bits count, as for the icon. The expected value repeats 128 (0x80) in all
    // four bytes.
    EXPECT_EQ(static_cast<unsigned long>(*reinterpret_cast<long*>(data)) & 0xFFFFFFFFu, 0x80808080u);
    XFree(data);

    // Per-pixel alpha takes a window of the 32-bit visual where a compositing manager shows it.
    Plain layered(LR"(<Window size="200,100" layeredimage="color='#80FF0000'" noactivate="true">
        <VerticalLayout><Button name="ok" height="40" bkcolor="#FF808080"/><Control/></VerticalLayout></Window>)");
    const Platform::WindowHandle layeredWindow = OpenShown(layered, 400, 100);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(Observer(), Native(layeredWindow), &attributes));
    // The 32-bit visual is used only when a compositor is running; otherwise the usual 24-bit
    // depth.
    EXPECT_EQ(attributes.depth, Server().desktop() == XServer::Desktop::Composited ? 32 : 24);
    // Never activated: the window manager is asked not to give it the keyboard.
    XWMHints* hints = XGetWMHints(Observer(), Native(layeredWindow));
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->flags & InputHint);
    EXPECT_FALSE(hints->input);
    XFree(hints);

    // Made anew for its visual, it still takes clicks, and the keyboard stays where it was.
    ASSERT_EQ(RunWhilePumping(Xdotool(MoveTo(layered, Centre(layered, L"ok")) + " click 1")), 0);
    EXPECT_TRUE(PumpUntil([&] { return layered.NotesOf(L"click").size() == 1; }));
    EXPECT_NE(Platform::GetFocus(), layeredWindow);
}

TEST(X11Window, BringingAWindowToTheFrontShowsItOverTheOther) {
    Plain red(LR"(<Window size="200,100"><VerticalLayout bkcolor="#FFFF0000"/></Window>)");
    Plain green(LR"(<Window size="200,100"><VerticalLayout bkcolor="#FF00FF00"/></Window>)");
    // Red covers 400 to 600 by 400 to 500; green, opened later at 450,420, covers 450 to 650 by
    // 420 to 520. Point 500,450 lies in both.
    const Platform::WindowHandle redWindow = OpenShown(red, 400, 400);
    OpenShown(green, 450, 420);
    auto overlap = [] { return Screenshot({500, 450, 501, 451}).front(); };
    // Green was opened last and starts on top, so the shared pixel shows green first.
    ASSERT_TRUE(PumpUntil([&] { return overlap() == 0x00FF00u; }));
    Platform::SetForegroundWindow(redWindow);
    // After SetForegroundWindow, the same pixel must turn red; on failure it is printed in hex.
    EXPECT_TRUE(PumpUntil([&] { return overlap() == 0xFF0000u; })) << std::hex << overlap();
}

TEST(X11Window, TheClipboardGoesBothWaysWithOtherPrograms) {
    Frame window(kLayout);
    OpenShown(window);
    ::Display* other = Observer();
    const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
    const Atom property = XInternAtom(other, "TEST_PASTE", False);
    // A 1x1 window that the observer never maps; it only receives the converted selection.
    const Window requestor = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);

    // Ours, read by another program. Requests of two connections reach the server in no set order:
    // ours must have been carried out before the other program asks.
    Platform::SetClipboardText(L"复制 text");
    // Without this sync, the observer's conversion request could reach the server before the
    // program has taken the clipboard.
    Backend().sync();
    XConvertSelection(other, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(other);
    XEvent event;
    // The program answers on its own connection, so the test pumps while polling for
    // SelectionNotify.
    ASSERT_TRUE(PumpUntil([&] { return XCheckTypedWindowEvent(other, requestor, SelectionNotify, &event); }));
    ASSERT_EQ(event.xselection.property, property);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 longs and deletes the property (True), as the receiving side of a transfer
    // does.
    XGetWindowProperty(other, requestor, property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    ASSERT_NE(data, nullptr);
    // UTF8_STRING is 8-bit, so count is the number of bytes, and the text compares as UTF-8.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "复制 text");
    XFree(data);
    XDestroyWindow(other, requestor);

    // Another program's, read by us: it answers from its own thread and connection.
    const std::string displayName = Server().displayName();
    // owning tells the test when the thread has taken the clipboard; done ends its loop.
    std::atomic<bool> owning{false}, done{false};
    std::thread owner([&] {
        ::Display* connection = XOpenDisplay(displayName.c_str());
        const Window window =
            XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
        const Atom board = XInternAtom(connection, "CLIPBOARD", False);
        // XSync before setting owning makes sure the server has recorded the ownership before the
        // test asks.
        XSetSelectionOwner(connection, board, window, CurrentTime);
        XSync(connection, False);
        owning = true;
        while (!done) {
            // Polls for events, sleeping 2 ms when none are pending, so it can also notice done.
            while (XPending(connection)) {
                XEvent request;
                XNextEvent(connection, &request);
                if (request.type != SelectionRequest)
                    continue;
                const std::string text = "粘贴 paste";
                // Answers every request with the same 8-bit text in the requested target and
                // property, whatever target was asked for.
                XChangeProperty(connection, request.xselectionrequest.requestor,
                                request.xselectionrequest.property, request.xselectionrequest.target, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.xselectionrequest.requestor;
                reply.xselection.selection = request.xselectionrequest.selection;
                reply.xselection.target = request.xselectionrequest.target;
                reply.xselection.property = request.xselectionrequest.property;
                // A SelectionNotify naming the property tells the requestor that the data is
                // ready.
                XSendEvent(connection, reply.xselection.requestor, False, 0, &reply);
                XFlush(connection);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        XDestroyWindow(connection, window);
        XCloseDisplay(connection);
    });
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return owning.load(); }));
    // GetClipboardText must wait for the thread's reply; the thread keeps answering until done is
    // set after this.
    EXPECT_EQ(Platform::GetClipboardText(), std::optional<std::wstring>(L"粘贴 paste"));
    done = true;
    owner.join();
}
