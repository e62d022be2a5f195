/*
 * Starts the installer with a variant whose layout fails to load, and checks that it shows the
 * library's message window. The test waits until the red of the stop sign appears in the window's
 * pixels, clicks the single button at its fixed place, and expects exit code 1, the load error on
 * the output and no install directory.
 */
#include "tests/support/SilentMachine.h"
#include "tests/x11/X11Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

using namespace X11Fixture;

namespace {

// The red of the stop sign's disc, at its middle.
constexpr std::uint32_t kStopRed = 0xD03030;
// Where the message's one button lies in its window: the bottom-right corner, 16 pixels in.
constexpr Platform::Rect kOkButton{280, 116, 364, 144};

} // namespace

TEST(LayoutFailureX11, TheInstallerSaysItsLayoutDidNotLoadAndEndsWith1OnceTheUserDismissesIt) {
    TestSupport::SilentMachine machine;
    // 2>&1 merges stderr into the pipe, so ReadLine also sees the error text.
    Child setup(machine.commandLine("", "", false, "installer-without-layout") + " 2>&1");
    Window message = 0;
    Platform::Rect rect;
    ASSERT_TRUE(FindWindow("UiLib", message, rect)) << "no message window";
    EXPECT_EQ(rect.width(), 380);
    EXPECT_EQ(rect.height(), 160);
    // Polls every 20 ms for up to 10 s. Screenshot keeps only the low 24 bits, so the pixels are
    // compared with a colour that has no alpha.
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] {
            const std::vector<std::uint32_t> pixels = Screenshot(rect);
            return std::find(pixels.begin(), pixels.end(), kStopRed) != pixels.end();
        },
        std::chrono::seconds(10), std::chrono::milliseconds(20)))
        << "no stop sign on the screen";

    // The button's middle is 322,130 inside the window, so a window at 100,200 is clicked at
    // 422,330.
    const Platform::Rect button = Offset(kOkButton, rect.left, rect.top);
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string((button.left + button.right) / 2) + " " +
                           std::to_string((button.top + button.bottom) / 2) + " click 1 >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_EQ(setup.WaitForExit(10000), 1);
    std::string output, line;
    // Reads until end of file, which the pipe reaches once the exited child no longer holds its
    // end.
    while (setup.ReadLine(line))
        output += line + "\n";
    EXPECT_NE(output.find("UiLib: 加载资源文件失败"), std::string::npos) << output;
    // The install directory must not even have been created.
    EXPECT_FALSE(std::filesystem::exists(machine.installDir())) << "the installer went on";
}
