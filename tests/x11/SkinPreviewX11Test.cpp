/*
 * Starts skin-preview with a real X11 window and waits for it to report its first frame. The test
 * then presses Escape and drags the window from near its top, expecting the window to move by
 * exactly the drag and stay open. Finally it clicks the layout's close button and expects exit
 * code 0.
 */
#include "tests/support/TestSupport.h"
#include "tests/x11/X11Fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace X11Fixture;

TEST(SkinPreviewX11, ShowsARealWindowThatDragsIgnoresEscapeAndClosesByItsCloseButton) {
    Child preview(TestSupport::BinPath("skin-preview").string() + " --x11 --skin " +
                  std::string(TOVACLIP_SOURCE_DIR) + "/skin --layout MainWnd.xml");
    std::string line;
    ASSERT_TRUE(preview.ReadLine(line));
    // The program writes "first frame" on stdout once it has painted, so the window exists from
    // here on.
    ASSERT_EQ(line, "first frame");
    Window window = 0;
    Platform::Rect before;
    ASSERT_TRUE(FindWindow("skin-preview", window, before));
    EXPECT_EQ(before.width(), 600);
    EXPECT_EQ(before.height(), 400);

    // Escape first; the drag after it shows that the window has taken both.
    ASSERT_EQ(
        std::system(("xdotool key --window " + std::to_string(window) + " Escape mousemove " +
                     std::to_string(before.left + 100) + " " + std::to_string(before.top + 20) +
                     " mousedown 1 sleep 0.2 mousemove_relative 30 20 sleep 0.2 mousemove_relative 20 10"
                     " sleep 0.3 mouseup 1 sleep 0.2 >/dev/null 2>&1")
                        .c_str()),
        0);
    Platform::Rect after = before;
    // Passing 0 ms makes each FindWindow call look once; WaitUntil repeats it every 20 ms until
    // the rectangle changes.
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return FindWindow("skin-preview", window, after, 0) && after != before; },
        std::chrono::seconds(10), std::chrono::milliseconds(20)))
        << "the drag did not move the window";
    EXPECT_EQ(after, Offset(before, 50, 30));
    // A process still running after Escape returns -1.
    EXPECT_EQ(preview.WaitForExit(0), -1) << "Escape closed the window";

    // The layout's close button ends it.
    const Platform::Rect close = Offset(ControlRect("MainWnd.xml", "closebtn"), after.left, after.top);
    // An empty rectangle means the dump had no control of that name.
    ASSERT_FALSE(close.isEmpty());
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string((close.left + close.right) / 2) + " " +
                           std::to_string((close.top + close.bottom) / 2) + " click 1 >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_EQ(preview.WaitForExit(5000), 0);
}
