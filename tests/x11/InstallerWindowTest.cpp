/*
 * Runs the real installer as a child process inside a SilentMachine sandbox and drives it through
 * its window on the X server. Controls are clicked at the middle of the rectangle skin-preview
 * reports for them, moved by the window's position on the screen. One test installs and then
 * closes the installer. The other cancels the exit question, asks it again, then confirms and
 * checks that nothing was installed.
 */
#include "tests/support/SilentMachine.h"
#include "tests/x11/X11Fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using namespace X11Fixture;

namespace {

// Clicks the middle of control `name` of `layout` in a window shown at `window`.
void ClickControl(const Platform::Rect& window, const std::string& layout, const std::string& name) {
    // A click before the window's first paint would find no control under it.
    ASSERT_TRUE(WaitForPaintedControl(window, layout, name)) << name << " of " << layout << " not painted";
    // A rectangle from the layout is relative to its window. A control at 500,10,540,40 in a
    // window at 100,50 is clicked at 620,75.
    const Platform::Rect control = Offset(ControlRect(layout, name), window.left, window.top);
    // On POSIX, std::system returns a wait status, which is 0 only when xdotool exits normally
    // with code 0.
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string((control.left + control.right) / 2) + " " +
                           std::to_string((control.top + control.bottom) / 2) + " click 1 >/dev/null 2>&1")
                              .c_str()),
              0);
}

} // namespace

TEST(InstallerWindow, InstallsFromTheWelcomePageAndClosesAtOnceWhenFinished) {
    TestSupport::SilentMachine machine;
    // The child's stderr is discarded; its stdout goes to the Child pipe.
    Child setup(machine.commandLine("", "", false) + " 2>/dev/null");
    Window window = 0;
    Platform::Rect rect;
    ASSERT_TRUE(FindWindow("Tovaclip", window, rect));
    // The window must have the size its layout gives, 600 by 400.
    EXPECT_EQ(rect.width(), 600);
    EXPECT_EQ(rect.height(), 400);

    ClickControl(rect, "MainWnd.xml", "defaultInstallBtn");
    // Registration comes once the finished page shows.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !machine.registryValue(L"InstallPath").empty(); },
                                       std::chrono::milliseconds(30000)));
    // The executable must be present in the sandbox's install directory once the value has been
    // written to the registry.
    EXPECT_TRUE(std::filesystem::exists(machine.installDir() / "Tovaclip.exe"));

    ClickControl(rect, "MainWnd.xml", "closebtn");
    // Clicking close on the finished page ends the process with code 0 and asks no question.
    EXPECT_EQ(setup.WaitForExit(10000), 0);
}

TEST(InstallerWindow, TheCloseButtonAsksFirstAndOnlyYesCloses) {
    TestSupport::SilentMachine machine;
    Child setup(machine.commandLine("", "", false) + " 2>/dev/null");
    Window window = 0, question = 0;
    Platform::Rect rect, tip;
    ASSERT_TRUE(FindWindow("Tovaclip", window, rect));

    ClickControl(rect, "MainWnd.xml", "closebtn");
    // The exit question is a separate window, found by its title.
    ASSERT_TRUE(FindWindow("消息框", question, tip));
    EXPECT_EQ(tip.width(), 360);
    ClickControl(tip, "ExitTipWnd.xml", "cancelBtn");
    // Passing 0 ms makes each FindWindow call look once, and WaitUntil repeats it until the
    // question window is gone.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !FindWindow("消息框", question, tip, 0); },
                                       std::chrono::milliseconds(5000)));

    // The question asked again shows that answering no left the installer running.
    ClickControl(rect, "MainWnd.xml", "closebtn");
    ASSERT_TRUE(FindWindow("消息框", question, tip));
    // A WaitForExit of 0 returns -1 while the process is still running.
    EXPECT_EQ(setup.WaitForExit(0), -1) << "answering no closed the installer";
    ClickControl(tip, "ExitTipWnd.xml", "okBtn");
    EXPECT_EQ(setup.WaitForExit(10000), 0);
    // Because the installer was closed before installing, no executable may exist.
    EXPECT_FALSE(std::filesystem::exists(machine.installDir() / "Tovaclip.exe"));
}
