/*
 * Tests of layout windows on the headless display: each builds a `Plain` or `Frame` window from
 * layout text, or a `Packaged` one from the fixture skin package, then opens it through `Open`,
 * which waits for "windowinit". Each then drives it with pointer and key input from `Display()`
 * and checks window geometry, notes recorded by `Recording`, or pixels read from snapshots. Input
 * reaches the controls only when messages are run, so each act is followed by `PumpReady` or
 * `PumpUntil` before anything is checked. Modal tests feed their input from a `WhenFocused`
 * thread, because `ShowModal` blocks the test thread until the window closes.
 */
#include "tests/uilib/LayoutWindow.h"

#include "uilib/controls/CheckBoxUI.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/controls/ProgressUI.h"
#include "uilib/controls/TabLayoutUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace UiLib;
using LayoutWindow::Frame;
using LayoutWindow::Note;
using LayoutWindow::Plain;
using LayoutWindow::PumpReady;
using LayoutWindow::PumpUntil;
using Platform::Point;

namespace {

// Shared by most tests: a 400 x 300 window whose top 35 rows are caption, with a title bar above a
// two-page tab layout holding a selected check box, a half-full progress bar and a "next" button.
const wchar_t* const kDialog = LR"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="400,300" caption="0,0,0,35" roundcorner="6,6" showshadow="true">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <HorizontalLayout name="titlebar" height="35" bkcolor="#FF2060C0">
      <Label name="title" text="标题" width="200"/>
      <Control/>
      <Button name="closebtn" width="30" text="x"/>
    </HorizontalLayout>
    <TabLayout name="pages">
      <VerticalLayout name="page0">
        <CheckBox name="agree" height="20" selected="true" text="同意"/>
        <Progress name="bar" height="8" width="200" foreimage="color='#FF00FF00'" value="50"/>
        <Button name="next" height="30" text="下一步"/>
      </VerticalLayout>
      <VerticalLayout name="page1"/>
    </TabLayout>
  </VerticalLayout>
</Window>)";

// Integer midpoint of the control's position in window coordinates; for example, a rect of 0,0 to
// 30,35 gives 15,17.
Point Centre(CControlUI* control) {
    const Platform::Rect& rect = control->GetPos();
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The main window of the fixture skin, from the skin package embedded in the test program as the
// installer's is.
class PackagedBase : public CUiFrame {
public:
    // Loads "MainWnd.xml" from a zip resource with the fixed identifier these parameters carry,
    // rather than from layout text.
    PackagedBase() : CUiFrame(FrameParams{ResourceType::ZipResource, 147, {}, L"MainWnd.xml", L"MainWnd"}) {}
};
using Packaged = LayoutWindow::Recording<PackagedBase>;

} // namespace

// The window is created 10 x 10 at 100,100 by `Open`, so a 400 x 300 rect shows that the layout's
// size was applied.
TEST(LayoutWindowTest, OpensAtTheLayoutsSizeWithItsRoundedOutlineAndInitialisesOnce) {
    Plain window(kDialog);
    ASSERT_NE(window.Open(), Platform::kNoWindow);
    const Platform::Rect rect = Platform::GetWindowRect(window.GetHWND());
    EXPECT_EQ(rect.width(), 400);
    EXPECT_EQ(rect.height(), 300);
    const auto region = Platform::GetWindowRegion(window.GetHWND());
    ASSERT_TRUE(region.has_value());
    // The expected region is one pixel wider and taller than the window; the corner pixel 0,0 lies
    // outside the 6,6 rounding, while 3,3 lies inside it.
    EXPECT_EQ(region->size, (Platform::Size{401, 301}));
    EXPECT_FALSE(region->contains({0, 0}));
    EXPECT_TRUE(region->contains({3, 3}));
    EXPECT_EQ(window.NotesOf(L"windowinit").size(), 1u);
    EXPECT_EQ(window.GetManager().GetWindowCustomAttribute(L"showshadow"), L"true");

    // The first page shows, the other is hidden; selecting sends "tabselect" once with new and old index.
    auto* pages = static_cast<CTabLayoutUI*>(window.Find(L"pages"));
    EXPECT_TRUE(window.Find(L"page0")->IsVisible());
    EXPECT_FALSE(window.Find(L"page1")->IsVisible());
    // Selecting the page that is already selected must not notify again, so two calls yield one
    // "tabselect", with the new index 1 as wParam and the old index 0 as lParam.
    pages->SelectItem(1);
    pages->SelectItem(1);
    EXPECT_EQ(window.NotesOf(L"tabselect"), (std::vector<Note>{{L"tabselect", L"pages", 1, 0}}));
}

// Hit testing is asked directly through the non-client hit-test message, and the pointer is then
// dragged to check that a caption hit moves the window.
TEST(LayoutWindowTest, TheCaptionDragsExceptOverButtons) {
    Frame window(kDialog);
    const Platform::WindowHandle hwnd = window.Open();
    // Sends a window point as a packed screen point, the form the hit-test message takes.
    auto hitAt = [&](Point point) {
        return Platform::SendWindowMessage(hwnd, Platform::Msg::kNcHitTest, 0,
                                           Platform::PackPoint(window.Screen(point)));
    };
    EXPECT_EQ(hitAt(Centre(window.Find(L"title"))), Platform::HitTest::kCaption);
    EXPECT_EQ(hitAt({250, 10}), Platform::HitTest::kCaption); // the empty stretch of the title bar
    EXPECT_EQ(hitAt(Centre(window.Find(L"closebtn"))), Platform::HitTest::kClient);
    EXPECT_EQ(hitAt({200, 100}), Platform::HitTest::kClient); // below the caption
    // With caption="0,0,0,35" the caption covers rows 0 to 34, so row 34 drags and row 35 is
    // already client area.
    EXPECT_EQ(hitAt({20, 34}), Platform::HitTest::kCaption);
    EXPECT_EQ(hitAt({20, 35}), Platform::HitTest::kClient);

    // Dragging the title moves the window by the pointer's travel.
    auto& display = LayoutWindow::Display();
    const Platform::Rect before = Platform::GetWindowRect(hwnd);
    display.movePointer(window.Screen({50, 10}));
    display.pressButton();
    PumpReady();
    // The pointer is moved 30 right and 40 down from where it was pressed, window point 50,10, so
    // the window should end up offset by the same 30,40.
    display.movePointer({before.left + 50 + 30, before.top + 10 + 40});
    display.releaseButton();
    PumpReady();
    const Platform::Rect after = Platform::GetWindowRect(hwnd);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 40);
}

// Clearing the notes first leaves only what the click produces; at least two notes must arrive
// before the selection is checked.
TEST(LayoutWindowTest, ClickingACheckBoxClicksThenChangesItsSelection) {
    Plain window(kDialog);
    window.Open();
    auto* agree = static_cast<CCheckBoxUI*>(window.Find(L"agree"));
    ASSERT_TRUE(agree->GetCheck());
    window.notes.clear();
    LayoutWindow::Display().click(window.Screen(Centre(agree)));
    // Waiting for two notes rather than three is enough here, since the checks below look at the
    // full list once the loop has run.
    ASSERT_TRUE(PumpUntil([&] { return window.notes.size() >= 2; }));
    EXPECT_FALSE(agree->GetCheck());
    std::vector<std::wstring> types;
    for (const Note& note : window.notes)
        if (note.sender == L"agree")
            types.push_back(note.type);
    // Other controls may also notify as the pointer crosses them, so only the notes sent by
    // "agree" are compared.
    EXPECT_EQ(types, (std::vector<std::wstring>{L"mouseenter", L"click", L"selectchanged"}));

    // Pressing, leaving and releasing elsewhere does not click.
    window.notes.clear();
    // A press on "next" followed by a release at 200,290, away from the button, must end without a
    // click.
    auto& display = LayoutWindow::Display();
    display.movePointer(window.Screen(Centre(window.Find(L"next"))));
    display.pressButton();
    display.movePointer(window.Screen({200, 290}));
    display.releaseButton();
    PumpReady();
    EXPECT_TRUE(window.NotesOf(L"click").empty());
    // Space on the focused button does.
    display.tapKey(Platform::Key::kSpace);
    // The expected sender "next" shows that the earlier press left the keyboard focus on that
    // button, so Space reaches it.
    PumpReady();
    EXPECT_EQ(window.NotesOf(L"click"), (std::vector<Note>{{L"click", L"next", 0, 0}}));
}

// Acts on the display from another thread once `window` has the keyboard focus, as a user would
// while the window runs modally.
class WhenFocused {
public:
    // The thread starts at construction and polls until the display reports `window` as focused.
    // Only then does it run `act`. If the focus never arrives it fails the test and closes every
    // window, so that the blocked `ShowModal` returns.
    WhenFocused(Platform::WindowHandle window, std::function<void()> act)
        : m_Thread([window, act = std::move(act)] {
              auto& display = LayoutWindow::Display();
              // The window and the action are captured by value, so the thread does not depend on
              // the constructor's arguments, which go away once construction ends.
              if (TestSupport::WaitUntil([&] { return display.focusedWindow() == window; }))
                  act();
              else
                  LayoutWindow::GiveUpWaitingFor("the window's focus", Platform::kNoWindow);
          }) {}
    // Joining here is what makes the scoped blocks below wait for the input thread; references
    // captured by `act` stay valid until that join.
    ~WhenFocused() { m_Thread.join(); }

private:
    std::thread m_Thread;
};

// Escape is checked twice: first on an open installer-style `Frame`, which must survive it, then
// on a modal `Plain` window, which must close and make `ShowModal` return 1.
TEST(LayoutWindowTest, EscapeClosesAPlainWindowWithOneAndNeverAnInstallerWindow) {
    Frame frame(kDialog);
    const Platform::WindowHandle frameWindow = frame.Open();
    // Escape goes to the focused window, here the frame that `Open` just showed.
    LayoutWindow::Display().tapKey(Platform::Key::kEscape);
    PumpReady();
    EXPECT_TRUE(Platform::IsWindow(frameWindow));

    Plain plain(kDialog);
    const Platform::WindowHandle plainWindow =
        plain.Create(Platform::kNoWindow, L"plain", Platform::Style::kPopup, 0, {0, 0, 10, 10});
    unsigned result = 0;
    {
        // The Escape is tapped only once the modal window holds the focus, so it cannot reach the
        // frame still open from above.
        WhenFocused press(plainWindow, [] { LayoutWindow::Display().tapKey(Platform::Key::kEscape); });
        result = plain.ShowModal();
    }
    // The results are checked after the block so the input thread has been joined by then.
    EXPECT_EQ(result, 1u);
    EXPECT_FALSE(Platform::IsWindow(plainWindow));
}

// While the dialog runs modally its owner must be disabled, so a click on the owner's button must
// produce no "click". Afterwards the owner must be enabled and focused again.
TEST(LayoutWindowTest, AModalWindowDisablesItsOwnerAndReturnsTheCloseCode) {
    Plain owner(kDialog);
    const Platform::WindowHandle ownerWindow = owner.Open();
    const Point ownerButton = owner.Screen(Centre(owner.Find(L"next")));
    const wchar_t* const tip = LR"(<Window size="200,100"><VerticalLayout bkcolor="#FF000000"/></Window>)";
    Plain dialog(tip);
    const Platform::WindowHandle dialogWindow =
        dialog.Create(ownerWindow, L"tip", Platform::Style::kPopup, 0, {600, 600, 610, 610});
    unsigned result = 0;
    {
        // Input is taken in order: the click on the owner is over before Escape closes the dialog.
        WhenFocused act(dialogWindow, [&] {
            // The display takes input in order, so this click is handled while the dialog is still
            // modal, before the Escape below closes it.
            LayoutWindow::Display().click(ownerButton);
            LayoutWindow::Display().tapKey(Platform::Key::kEscape);
        });
        result = dialog.ShowModal();
    }
    EXPECT_EQ(result, 1u);
    PumpReady();
    // The owner's own messages are run first, so that a click queued for it would appear in its
    // notes if the owner had accepted it.
    EXPECT_TRUE(owner.NotesOf(L"click").empty());
    EXPECT_TRUE(Platform::IsWindowEnabled(ownerWindow));
    EXPECT_EQ(Platform::GetFocus(), ownerWindow);

    Frame coded(tip);
    const Platform::WindowHandle codedWindow =
        coded.Create(ownerWindow, L"tip", Platform::Style::kPopup, 0, {600, 600, 610, 610});
    {
        // The close message carries 7 as its wParam, and the frame's `ShowModal` is expected to
        // return that code.
        WhenFocused act(codedWindow,
                        [&] { Platform::PostWindowMessage(codedWindow, Platform::Msg::kClose, 7); });
        EXPECT_EQ(coded.ShowModal(), 7u);
    }

    // A quit message taken by the modal loop is left for the loop outside it.
    Frame second(LR"(<Window size="200,100"><VerticalLayout/></Window>)");
    second.Create(ownerWindow, L"tip", Platform::Style::kPopup, 0, {600, 600, 610, 610});
    // The quit message is posted before the modal loop starts. The loop must end with 0 and leave
    // the quit, with its code 3, for the caller's `WaitForMessage`, which returns false on a quit.
    Platform::PostQuitMessage(3);
    EXPECT_EQ(second.ShowModal(), 0u);
    Platform::Message message;
    EXPECT_FALSE(Platform::WaitForMessage(message));
    EXPECT_EQ(message.wParam, 3u);
}

// The order of delivery is checked three ways: sent at once, queued for the loop, and queued from
// another thread.
TEST(LayoutWindowTest, NotificationsSynchronousAsynchronousAndFromOtherThreads) {
    Plain window(kDialog);
    window.Open();
    CWindowManagerUI& manager = window.GetManager();
    CControlUI* title = window.Find(L"title");
    CControlUI* next = window.Find(L"next");
    std::vector<std::wstring> order;
    // Listeners are recorded as "own:" and "second:" entries in one shared vector, so the order in
    // which they are called can be compared directly.
    title->AddNotifyListener([&](NotifyMsg& msg) { order.push_back(L"own:" + msg.type); });
    struct Second : INotifyUI {
        std::vector<std::wstring>* order;
        void Notify(NotifyMsg& msg) override { order->push_back(L"second:" + msg.type); }
    } second;
    second.order = &order;
    manager.AddNotifier(&second);
    window.notes.clear();

    // Synchronous: the sender's own listeners, then every notifier in order, at once.
    manager.SendNotify(title, L"ping");
    EXPECT_EQ(order, (std::vector<std::wstring>{L"own:ping", L"second:ping"}));
    // The window's own `Notify` receives the synchronous "ping" as well, which gives exactly one
    // note.
    EXPECT_EQ(window.notes.size(), 1u);

    // Asynchronous: queued until the loop runs; without repeats a queued message is updated instead.
    manager.SendNotify(next, L"progress", 1, 0, true, false);
    // This queued "progress" comes from another sender, so it is not merged with next's notes. The
    // third send then updates next's queued note to wParam 2 in place, and that note keeps its
    // place ahead of title's 5. The two "tick" sends allow repeats and both stay.
    manager.SendNotify(title, L"progress", 5, 0, true, false);
    manager.SendNotify(next, L"progress", 2, 0, true, false);
    manager.SendNotify(next, L"tick", 1, 0, true, true);
    manager.SendNotify(next, L"tick", 2, 0, true, true);
    EXPECT_EQ(window.notes.size(), 1u);
    PumpReady();
    EXPECT_EQ(window.notes, (std::vector<Note>{{L"ping", L"title", 0, 0},
                                               {L"progress", L"next", 2, 0},
                                               {L"progress", L"title", 5, 0},
                                               {L"tick", L"next", 1, 0},
                                               {L"tick", L"next", 2, 0}}));

    // From another thread, in the order sent.
    window.notes.clear();
    // Fifty notes, queued with repeats allowed, are sent from a second thread. The notes must
    // reach the window in the order they were sent, so that note i carries wParam i.
    std::thread sender([&] {
        for (int i = 0; i < 50; ++i)
            manager.SendNotify(title, L"network", static_cast<Platform::WParam>(i), 0, true, true);
    });
    // The sender has finished before any message is run, so all 50 notes are already queued when
    // pumping starts.
    sender.join();
    ASSERT_TRUE(PumpUntil([&] { return window.notes.size() >= 50; }));
    // Each note's wParam must equal its index, so any reordering or loss shows up as a mismatch.
    for (size_t i = 0; i < window.notes.size(); ++i)
        EXPECT_EQ(window.notes[i].wParam, i);
    manager.RemoveNotifier(&second);
}

// Timers are keyed by control and number together: setting one that is already running is refused,
// while another control may use the same number.
TEST(LayoutWindowTest, TimersRunOncePerControlAndRestartAfterAKill) {
    Plain window(kDialog);
    window.Open();
    CWindowManagerUI& manager = window.GetManager();
    CControlUI* title = window.Find(L"title");
    CControlUI* next = window.Find(L"next");
    window.notes.clear();
    EXPECT_TRUE(manager.SetTimer(title, 10, 5));
    // This call fails because the timer is already running, and the 5 ms interval set above stays
    // in effect.
    EXPECT_FALSE(manager.SetTimer(title, 10, 1000)); // running: nothing changes
    EXPECT_TRUE(manager.SetTimer(next, 10, 5));      // another control, the same number
    // Six "timer" notes from the two 5 ms timers show that both run, and each note carries the
    // timer number 10 as its wParam.
    ASSERT_TRUE(PumpUntil([&] { return window.NotesOf(L"timer").size() >= 6; }));
    for (const Note& note : window.NotesOf(L"timer"))
        EXPECT_EQ(note.wParam, 10u);

    // The first kill finds the timer and the second finds nothing, so they return true and then
    // false.
    EXPECT_TRUE(manager.KillTimer(title, 10));
    EXPECT_FALSE(manager.KillTimer(title, 10));
    manager.KillTimer(next, 10);
    PumpReady();
    window.notes.clear();
    // After a kill the same control and number are accepted again, and only "title" ticks because
    // next's timer was killed as well.
    EXPECT_TRUE(manager.SetTimer(title, 10, 5)); // killed: restarts
    ASSERT_TRUE(PumpUntil([&] { return window.NotesOf(L"timer").size() >= 2; }));
    for (const Note& note : window.NotesOf(L"timer"))
        EXPECT_EQ(note.sender, L"title");
    manager.KillTimer(title);
}

// Pixels from a snapshot of the window are checked: the blue background, a small picture, white
// text, the bar, a half-transparent control and the rounded outline.
TEST(LayoutWindowTest, SnapshotShowsColoursPicturesTextAndTheRoundedOutline) {
    Plain window(LR"(<Window size="200,120" roundcorner="20,20">
      <VerticalLayout bkcolor="#FF0000FF">
        <Control height="20" bkimage="file='res/common/opaque.png' dest='10,5,13,6'"/>
        <Label height="40" text="中文字" font="0" textcolor="#FFFFFFFF" align="center"/>
        <Progress name="bar" height="10" width="100" bkcolor="#FF000000" foreimage="color='#FF00FF00'" value="50"/>
        <Control bkcolor="#80FF0000"/>
      </VerticalLayout>
      <Font id="0" name="WenQuanYi Micro Hei" size="24"/>
    </Window>)");
    const Platform::WindowHandle hwnd = window.Open();
    auto snapshot = LayoutWindow::Display().snapshot(hwnd);
    ASSERT_NE(snapshot, nullptr);
    // With roundcorner="20,20" the corner pixel lies outside the outline and reads as 0.
    EXPECT_EQ(snapshot->pixel(0, 0), 0u) << "outside the rounded outline";
    EXPECT_EQ(snapshot->pixel(100, 2), 0xFF0000FFu);

    // The 3 x 1 picture drawn at its "dest" offsets, nothing around it.
    const auto* bar = static_cast<CProgressUI*>(window.Find(L"bar"));
    // The picture's dest '10,5,13,6' places it at x 10 to 12 on row 5. Column 9, column 13 and row
    // 6 must therefore keep the blue background.
    EXPECT_EQ(snapshot->pixel(9, 5), 0xFF0000FFu);
    EXPECT_NE(snapshot->pixel(10, 5), 0xFF0000FFu);
    EXPECT_NE(snapshot->pixel(12, 5), 0xFF0000FFu);
    EXPECT_EQ(snapshot->pixel(13, 5), 0xFF0000FFu);
    EXPECT_EQ(snapshot->pixel(10, 6), 0xFF0000FFu);

    // Chinese text: glyph pixels in the label's middle.
    int lit = 0;
    // The label occupies rows 20 to 59, after the 20-high control above it. Its centred text is
    // counted by white pixels between x 50 and 150.
    for (int y = 20; y < 60; ++y)
        for (int x = 50; x < 150; ++x)
            lit += snapshot->pixel(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(lit, 30);

    // The bar's foreground covers half its width.
    const Platform::Rect barRect = bar->GetPos();
    EXPECT_EQ(barRect.width(), 100);
    // At value 50 the bar's 100-wide foreground ends at left + 50, so column 49 is green and
    // column 50 shows the black background.
    EXPECT_EQ(bar->ForegroundRect(),
              (Platform::Rect{barRect.left, barRect.top, barRect.left + 50, barRect.bottom}));
    EXPECT_EQ(snapshot->pixel(barRect.left + 49, barRect.top + 5), 0xFF00FF00u);
    EXPECT_EQ(snapshot->pixel(barRect.left + 50, barRect.top + 5), 0xFF000000u);

    // Half-transparent red over blue.
    const std::uint32_t blended = snapshot->pixel(100, 100);
    // Red 0x80 over opaque blue gives an opaque pixel with red near 0x80 * 255 / 255 = 128 and
    // blue near 255 * (255 - 128) / 255 = 127, with 2 allowed either way for rounding.
    EXPECT_EQ(blended >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 2);
}

// The bar is built without a window, so only its own arithmetic for the foreground rect is tested.
TEST(LayoutWindowTest, AProgressBarOf520At50Covers260) {
    auto bar = std::make_unique<CProgressUI>();
    bar->SetPos({10, 0, 530, 8});
    bar->SetValue(50);
    // The bar runs from 10 to 530, which is 520 wide; value 50 is half of it, 260, so the
    // foreground ends at 10 + 260 = 270.
    EXPECT_EQ(bar->ForegroundRect(), (Platform::Rect{10, 0, 270, 8}));
    bar->SetValue(150);
    // A value past the maximum, here 150, is held to the full 520 width.
    EXPECT_EQ(bar->ForegroundRect().width(), 520);
    bar->SetMaxValue(0); // a maximum not above the minimum counts as minimum + 1
    bar->SetValue(0);
    EXPECT_EQ(bar->ForegroundRect().width(), 0);
}

// The body runs in a child process, which must exit with code 1 and write output matching the
// given pattern.
TEST(LayoutWindowDeathTest, ALayoutThatDoesNotLoadEndsTheProcess) {
    // With the threadsafe style the child re-runs the test program up to this test instead of
    // continuing from the state at the fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Plain window(L"<Window><Label text='x'/></Window>");
            window.Open();
        },
        testing::ExitedWithCode(1), "加载资源文件失败");
}

// The shadow attributes are taken from an installer layout. The shadow rect is the window grown by
// shadowsize 6 and shifted by shadowposition 1,1.
TEST(LayoutWindowTest, AnInstallerWindowWithTheShippedShadowAttributesCastsItsShadow) {
    Frame window(LR"(<Window size="200,100" roundcorner="4,4" showshadow="true" shadowsize="6"
        shadowsharpness="10" shadowdarkness="20" shadowposition="1,1" shadowcolor="#26003B76">
        <VerticalLayout bkcolor="#FFFFFFFF"/></Window>)");
    const Platform::WindowHandle hwnd = window.Open(Platform::kNoWindow, 300, 200);
    auto& display = LayoutWindow::Display();
    ASSERT_TRUE(PumpUntil([&] { return display.shadowRect(hwnd).has_value(); }));
    // The window covers 300,200 to 500,300; 300 - 6 + 1 = 295, 200 - 6 + 1 = 195, 500 + 6 + 1 =
    // 507 and 300 + 6 + 1 = 307.
    EXPECT_EQ(*display.shadowRect(hwnd), (Platform::Rect{295, 195, 507, 307}));

    Point origin;
    // The picture starts at the shadow's corner, which `origin` receives, so window points sit 5,5
    // into it, since 300 - 295 = 5.
    const auto picture = display.snapshotWithShadow(hwnd, origin);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(origin, (Point{295, 195}));
    // Window point 100,50 lies inside the window's white background.
    EXPECT_EQ(picture->pixel(5 + 100, 5 + 50), 0xFFFFFFFFu);          // the window itself
    // Window row 100 is the bottom edge, so picture row 5 + 100 + 2 falls two rows into the shadow
    // below it.
    const std::uint32_t below = picture->pixel(5 + 100, 5 + 100 + 2); // under the bottom edge
    EXPECT_GT(below >> 24, 0u);
    EXPECT_EQ((below >> 16) & 0xFF, ((below >> 24) * 0x76) / 255) << std::hex << below; // red, premultiplied
    EXPECT_EQ(below & 0xFF, 0u);                                                        // no blue

    // The shadow follows the window and goes with it.
    Platform::MoveWindow(hwnd, {400, 300, 600, 400});
    // The window now starts at x 400, so the shadow's left edge follows to 400 - 6 + 1 = 395.
    EXPECT_EQ(display.shadowRect(hwnd)->left, 395);
    // Minimising must remove the shadow as well, so no shadow rect is left.
    Platform::ShowWindow(hwnd, Platform::Show::kMinimize);
    EXPECT_FALSE(display.shadowRect(hwnd).has_value());
}

// The back window's manager keeps its own focused control, separate from the display's keyboard
// focus, which the front window holds after it opens.
TEST(LayoutWindowTest, HidingTheFocusedControlOfABackgroundWindowLeavesTheKeyboardAlone) {
    Plain back(kDialog);
    back.Open(Platform::kNoWindow, 100, 100);
    back.Find(L"next")->SetFocus();
    Plain front(kDialog);
    const Platform::WindowHandle frontWindow = front.Open(Platform::kNoWindow, 600, 100);
    ASSERT_EQ(Platform::GetFocus(), frontWindow);
    // Hiding the focused control clears the back manager's focus, but it must not take the
    // keyboard away from the front window.
    back.Find(L"next")->SetVisible(false);
    EXPECT_EQ(back.GetManager().GetFocus(), nullptr);
    EXPECT_EQ(Platform::GetFocus(), frontWindow);
}

// Buttons named "minbtn", "maxbtn" and "restorebtn" act on the window, and the maximise and
// restore buttons swap visibility with the window's state.
TEST(LayoutWindowTest, SystemButtonsMinimiseMaximiseAndRestore) {
    Plain window(LR"(<Window size="300,200"><HorizontalLayout bkcolor="#FFFFFFFF">
        <Button name="minbtn" width="30"/><Button name="maxbtn" width="30"/>
        <Button name="restorebtn" width="30" visible="false"/><Control/></HorizontalLayout></Window>)");
    const Platform::WindowHandle hwnd = window.Open(Platform::kNoWindow, 100, 100);
    auto click = [&](const wchar_t* name) {
        LayoutWindow::Display().click(window.Screen(Centre(window.Find(name))));
        PumpReady();
    };
    click(L"maxbtn");
    EXPECT_TRUE(Platform::IsZoomed(hwnd));
    EXPECT_EQ(Platform::GetWindowRect(hwnd), Platform::GetWorkArea());
    EXPECT_FALSE(window.Find(L"maxbtn")->IsVisible());
    EXPECT_TRUE(window.Find(L"restorebtn")->IsVisible());
    // restorebtn was hidden until now, so the loop must run the new layout before its centre gives
    // a usable point.
    PumpReady(); // the new layout
    click(L"restorebtn");
    EXPECT_FALSE(Platform::IsZoomed(hwnd));
    // Restoring gives back the 300 x 200 rect the window had at 100,100.
    EXPECT_EQ(Platform::GetWindowRect(hwnd), (Platform::Rect{100, 100, 400, 300}));
    EXPECT_TRUE(window.Find(L"maxbtn")->IsVisible());
    PumpReady();
    click(L"minbtn");
    EXPECT_TRUE(Platform::IsIconic(hwnd));
}

// `CenterWindow` centres a window over its owner or, without one, over the work area, then keeps
// it inside the work area.
TEST(LayoutWindowTest, CentringOverTheOwnerOrTheWorkAreaStaysInsideTheWorkArea) {
    const wchar_t* const layout = LR"(<Window size="200,100"><VerticalLayout/></Window>)";
    Plain owner(LR"(<Window size="400,300"><VerticalLayout/></Window>)");
    const Platform::WindowHandle ownerWindow = owner.Open(Platform::kNoWindow, 100, 100);
    Plain tip(layout);
    tip.Create(ownerWindow, L"tip", Platform::Style::kPopup, 0, {0, 0, 10, 10});
    tip.CenterWindow();
    // The owner covers 100,100 to 500,400, so its centre is 300,250, and the 200 x 100 tip is
    // placed at 200,200 to 400,300.
    EXPECT_EQ(Platform::GetWindowRect(tip.GetHWND()), (Platform::Rect{200, 200, 400, 300}));

    // An owner near the screen's corner: the centred window is pushed back inside the work area.
    Platform::MoveWindow(ownerWindow, {-150, -120, 250, 180});
    // The owner's centre is now 50,30, which would put the tip at -50,-20. The expected 0,0 shows
    // it pushed inside, and these expectations take the work area's corner as 0,0.
    tip.CenterWindow();
    EXPECT_EQ(Platform::GetWindowRect(tip.GetHWND()), (Platform::Rect{0, 0, 200, 100}));

    Plain alone(layout);
    alone.Create(Platform::kNoWindow, L"alone", Platform::Style::kPopup, 0, {0, 0, 10, 10});
    alone.CenterWindow();
    const Platform::Rect work = Platform::GetWorkArea();
    // Without an owner the window is centred on the work area, which the expectation measures from
    // 0,0.
    EXPECT_EQ(Platform::GetWindowRect(alone.GetHWND()),
              (Platform::Rect{work.width() / 2 - 100, work.height() / 2 - 50, work.width() / 2 + 100,
                              work.height() / 2 + 50}));
}

// The packaged skin is expected to give a 320 x 200 window with a region. Its title bar comes from
// an included document, its "rows" container has three children, and its attributes are written in
// mixed case.
TEST(LayoutWindowTest, TheFixtureSkinIncludesItsTitleBarAndRowsAndReadsMixedCaseAttributes) {
    Packaged window;
    const Platform::WindowHandle hwnd = window.Open(Platform::kNoWindow, 300, 200);
    ASSERT_NE(hwnd, Platform::kNoWindow);
    EXPECT_EQ(Platform::GetWindowRect(hwnd), (Platform::Rect{300, 200, 620, 400}));
    ASSERT_TRUE(Platform::GetWindowRegion(hwnd).has_value());

    // The included title bar stands where its "Include" was, with its document's defaults.
    CControlUI* title = window.Find(L"title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetParent()->GetName(), L"titlebar");
    // The text colour is one the label did not set itself; it is the included document's default.
    EXPECT_EQ(static_cast<CLabelUI*>(title)->GetTextColor(), 0xFF203040u);
    EXPECT_EQ(static_cast<CContainerUI*>(window.Find(L"rows")->GetInterface(L"Container"))->GetCount(), 3);
    EXPECT_EQ(Platform::SendWindowMessage(hwnd, Platform::Msg::kNcHitTest, 0,
                                          Platform::PackPoint(window.Screen(Centre(title)))),
              Platform::HitTest::kCaption);

    // "ShowShadow" "TRUE": the shadow, 6 around the window and shifted by 1, 1.
    auto& display = LayoutWindow::Display();
    ASSERT_TRUE(PumpUntil([&] { return display.shadowRect(hwnd).has_value(); }));
    // The window covers 300,200 to 620,400, so growing by 6 and shifting by 1,1 gives 295,195 to
    // 627,407.
    EXPECT_EQ(*display.shadowRect(hwnd), (Platform::Rect{295, 195, 627, 407}));
}

// Attribute names are matched whatever their case, as the mixed "OPACITY" and "LayeredImage"
// spellings show.
TEST(LayoutWindowTest, OpacityAndALayeredPictureBlendTheWindowOverWhatLiesBelow) {
    Plain plain(LR"(<Window size="100,50" OPACITY="128" layeredopacity="10">
        <VerticalLayout bkcolor="#FFFFFFFF"/></Window>)");
    const Platform::WindowHandle plainWindow = plain.Open();
    // Without a layered picture the window uses "opacity" 128 and the "layeredopacity" of 10 has
    // no effect, giving a blend of 128 that is not layered.
    EXPECT_EQ(Platform::GetWindowBlend(plainWindow), (Platform::WindowBlend{128, false}));
    // Snapshot pixels are premultiplied, so opaque white at opacity 128 reads 0x80 in each
    // channel.
    EXPECT_EQ(LayoutWindow::Display().snapshot(plainWindow)->pixel(50, 25), 0x80808080u);

    // Layered: the picture under the controls, with its own alpha, at the layered opacity.
    Plain layered(
        LR"(<Window size="100,50" opacity="128" LayeredImage="color='#80FF0000'" LayeredOpacity="200">
        <HorizontalLayout><Control width="50" bkcolor="#FF00FF00"/><Control/></HorizontalLayout></Window>)");
    const Platform::WindowHandle layeredWindow = layered.Open(Platform::kNoWindow, 300, 100);
    EXPECT_EQ(Platform::GetWindowBlend(layeredWindow), (Platform::WindowBlend{200, true}));
    // Scales each of the four channels by 200 / 255, the layered opacity; for example 0xFF becomes
    // 200 and 0x80 becomes 100.
    auto faded = [](std::uint32_t pixel) {
        std::uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8)
            result |= (((pixel >> shift) & 0xFF) * 200 / 255) << shift;
        return result;
    };
    const auto snapshot = LayoutWindow::Display().snapshot(layeredWindow);
    EXPECT_EQ(snapshot->pixel(25, 25), faded(0xFF00FF00u)) << "a control over the picture";
    // The picture colour #80FF0000 premultiplied is 0x80800000, with red 255 * 128 / 255 = 128,
    // and then it is faded like the control.
    EXPECT_EQ(snapshot->pixel(75, 25), faded(0x80800000u)) << "the picture alone, half see-through";
}

// A window with NoActivate="true" opens without the keyboard focus and keeps it away even when
// clicked.
TEST(LayoutWindowTest, ANoActivateWindowNeverTakesTheKeyboard) {
    Plain first(kDialog);
    const Platform::WindowHandle firstWindow = first.Open(Platform::kNoWindow, 100, 100);
    ASSERT_EQ(Platform::GetFocus(), firstWindow);
    Plain tip(LR"(<Window size="200,100" NoActivate="true"><VerticalLayout>
        <Button name="ok" text="ok"/></VerticalLayout></Window>)");
    tip.Open(Platform::kNoWindow, 600, 100);
    // Opening the tip must leave the system focus on the first window.
    EXPECT_EQ(Platform::GetFocus(), firstWindow);

    // Its buttons still click.
    LayoutWindow::Display().click(tip.Screen(Centre(tip.Find(L"ok"))));
    PumpReady();
    EXPECT_EQ(tip.NotesOf(L"click").size(), 1u);
    EXPECT_EQ(Platform::GetFocus(), firstWindow);
    EXPECT_EQ(LayoutWindow::Display().focusedWindow(), firstWindow);
}

// The sizebox of 4 around the edges lets the corner be dragged to resize the window, with the
// result held between MinInfo 150 x 80 and MaxInfo 300 x 160.
TEST(LayoutWindowTest, BordersSizeTheWindowWithinItsMinimumAndMaximum) {
    Plain window(LR"(<Window size="200,100" sizebox="4,4,4,4" MinInfo="150,80" MaxInfo="300,160">
        <VerticalLayout bkcolor="#FFFFFFFF"/></Window>)");
    const Platform::WindowHandle hwnd = window.Open(Platform::kNoWindow, 100, 100);
    auto& display = LayoutWindow::Display();
    // Drags the bottom-right corner, 2 pixels inside the window, by the given travel.
    auto dragCorner = [&](int dx, int dy) {
        // Each drag starts from the window's current rect, so the three calls below build on one
        // another.
        const Platform::Rect rect = Platform::GetWindowRect(hwnd);
        display.movePointer({rect.right - 2, rect.bottom - 2});
        display.pressButton();
        PumpReady();
        display.movePointer({rect.right - 2 + dx, rect.bottom - 2 + dy});
        PumpReady();
        display.releaseButton();
        PumpReady();
        return Platform::GetWindowRect(hwnd);
    };
    // A 200 x 100 window at 100,100 ends at 300,200; adding 42,22 gives 342,222, which is 242 x
    // 122 and inside the limits.
    EXPECT_EQ(dragCorner(42, 22), (Platform::Rect{100, 100, 342, 222}));
    // Growing by 500,500 stops at 300 x 160, so the rect ends at 400,260.
    EXPECT_EQ(dragCorner(500, 500), (Platform::Rect{100, 100, 400, 260})) << "no larger than \"maxinfo\"";
    EXPECT_EQ(dragCorner(-200, -200), (Platform::Rect{100, 100, 250, 180})) << "no smaller than \"mininfo\"";

    // Maximising takes the work area whatever the track sizes.
    Platform::ShowWindow(hwnd, Platform::Show::kMaximize);
    EXPECT_EQ(Platform::GetWindowRect(hwnd), Platform::GetWorkArea());
}

// With ShowDirty="true" each painted area is framed in red, and the frame stays until that area is
// painted again.
TEST(LayoutWindowTest, ShowDirtyFramesEveryRepaintedArea) {
    Plain window(LR"(<Window size="100,50" ShowDirty="true"><VerticalLayout bkcolor="#FFFFFFFF"/></Window>)");
    const Platform::WindowHandle hwnd = window.Open();
    constexpr std::uint32_t kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF;
    const auto first = LayoutWindow::Display().snapshot(hwnd);
    // The first paint covers the whole window, so its outermost pixels are red while the middle
    // stays white.
    EXPECT_EQ(first->pixel(0, 0), kRed);
    EXPECT_EQ(first->pixel(99, 49), kRed);
    EXPECT_EQ(first->pixel(50, 25), kWhite);

    // Only 10,10 to 30,20 is repainted, so its frame runs along columns 10 and 29 and rows 10 and
    // 19, leaving 20,15 white.
    Platform::InvalidateRect(hwnd, Platform::Rect{10, 10, 30, 20});
    Platform::UpdateWindow(hwnd);
    const auto second = LayoutWindow::Display().snapshot(hwnd);
    EXPECT_EQ(second->pixel(10, 10), kRed);
    EXPECT_EQ(second->pixel(29, 19), kRed);
    EXPECT_EQ(second->pixel(20, 15), kWhite);
    EXPECT_EQ(second->pixel(0, 0), kRed) << "the first paint's frame stays until its area paints again";
}
