/*
 * Runs sequence controls inside a `SequenceWindow` on the headless display, where frame timers
 * exist. The first test drives frames with synthetic `Tick` events and checks through
 * `SequenceTimerRuns` whether each control's frame timer is running. That check tries to set the
 * timer and kills it again if it was not already running. The second test lets real timers advance
 * a sequence of PNG frames, two of them written to a temporary folder and one left missing, and
 * reads the painted pixel after each frame.
 */
#include "tests/ui/SequenceWindow.h"
#include "tests/support/TestSupport.h"
#include "tests/uilib/LayoutWindow.h"

#include "platform/display/headless/HeadlessDisplay.h"
#include "ui/SequenceLabelUI.h"

#include <gtest/gtest.h>

using namespace UiLib;

TEST(SequenceWindow, TheFrameTimerRunsUntilTheSequenceEnds) {
    SequenceWindow window(LR"(<Window size="400,200"><HorizontalLayout>
        <SequenceLabel name="progressAnLb" width="157" height="156" sequencebkimage="res\mainWnd\installBtnAnimate\%.3d.png"
                       sequencecount="75" sequenceround="false" sequencespan="30" autostart="true" />
        <SequenceLabel name="manual" sequencebkimage="%d" sequencecount="3" />
        <SequenceLabel name="autoFalse" sequencebkimage="%d" sequencecount="3" autostart="False" />
        <SequenceLabel name="once" sequencebkimage="%d" sequencecount="3" sequenceloop="false" autostart="true" />
        <SequenceLabel name="empty" sequencecount="3" autostart="true" />
        <SequenceLabel name="none" sequencebkimage="%d" autostart="true" />
        <SequenceButton name="button" sequencebkimage="%d" sequencecount="3" autostart="true" />
    </HorizontalLayout></Window>)");
    ASSERT_NE(window.GetHWND(), Platform::kNoWindow);

    // Started when the layout is loaded only when asked to, and "False" is not "false".
    EXPECT_TRUE(window.SequenceTimerRuns(window.Control(L"progressAnLb")));
    EXPECT_FALSE(window.SequenceTimerRuns(window.Control(L"manual")));
    // "False" with a capital still autostarts, because only the exact lower-case value turns
    // autostart off.
    EXPECT_TRUE(window.SequenceTimerRuns(window.Control(L"autoFalse")));
    EXPECT_TRUE(window.SequenceTimerRuns(window.Control(L"button")));

    CControlUI& once = window.Control(L"once");
    // The three ticks show frames 0, 1 and 2, and the timer is still running after the last frame
    // is shown.
    for (int tick = 0; tick < 3; ++tick)
        Tick(once);
    EXPECT_TRUE(window.SequenceTimerRuns(once));
    // The fourth tick finds no frame after the last one on a non-looping run, so it stops the
    // timer and leaves frame "2" in place.
    Tick(once);
    EXPECT_FALSE(window.SequenceTimerRuns(once));
    EXPECT_EQ(once.GetBkImage(), L"2");

    // A pattern-less sequence idles with its timer; one without frames stops.
    CControlUI& empty = window.Control(L"empty");
    Tick(empty);
    EXPECT_TRUE(window.SequenceTimerRuns(empty));
    EXPECT_EQ(empty.GetBkImage(), L"");
    CControlUI& none = window.Control(L"none");
    // A sequence with no frames stops its timer on the first tick and never sets a background.
    Tick(none);
    EXPECT_FALSE(window.SequenceTimerRuns(none));
    EXPECT_EQ(none.GetBkImage(), L"");

    // Start runs a stopped sequence again from its first frame, and leaves a running timer alone.
    auto& manual = static_cast<CSequenceLabelUI&>(window.Control(L"manual"));
    manual.Start();
    EXPECT_TRUE(window.SequenceTimerRuns(manual));
    // After `Start` the first tick shows 0 and the second 1.
    Tick(manual);
    Tick(manual);
    EXPECT_EQ(manual.GetBkImage(), L"1");
    // `Start` while running goes back to frame 0 on the next tick.
    manual.Start();
    Tick(manual);
    EXPECT_EQ(manual.GetBkImage(), L"0");

    // The owner stops the sequence by killing the frame timer on the control.
    EXPECT_TRUE(window.GetManager().KillTimer(&manual, 2100));
    EXPECT_FALSE(window.SequenceTimerRuns(manual));
}

TEST(SequenceWindow, RealTimersPlayTheFramesAndAMissingPictureDrawsNothing) {
    TestSupport::TempDir frames;
    const std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00;
    // Two solid 4 × 4 pictures in distinct colours let each painted frame be told apart by a
    // single pixel.
    for (auto [name, colour] : {std::pair{"000.png", red}, std::pair{"001.png", green}}) {
        Platform::Surface picture(4, 4);
        Platform::Canvas(picture).fillRect({0, 0, 4, 4}, colour);
        ASSERT_TRUE(picture.writePng((frames.path() / name).string()));
    }
    // Frame 002 has no picture.
    const std::wstring pattern = frames.wide() + L"/%.3d.png";
    // A span of 20 with no loop plays 000, 001 and 002 once and then stops.
    SequenceWindow window(
        L"<Window size=\"40,40\"><SequenceLabel name=\"anim\" sequencebkimage=\"" + pattern +
        L"\" sequencecount=\"3\" sequencespan=\"20\" sequenceloop=\"false\" autostart=\"true\" /></Window>");
    window.ShowWindow();
    CControlUI& anim = window.Control(L"anim");

    auto pixelShown = [&] {
        // Paints the window before the snapshot so that the pixel reflects the current background;
        // (20, 20) is the centre of the 40 × 40 window.
        Platform::UpdateWindow(window.GetHWND());
        return Platform::HeadlessDisplay::Current().snapshot(window.GetHWND())->pixel(20, 20);
    };
    // One message at a time, so the frame painted is the one just set.
    auto pumpUntilFrame = [&](const std::wstring& name) {
        // Stops delivering as soon as the wanted frame is set, so a later timer tick cannot
        // replace it before it is painted.
        return TestSupport::WaitUntil([&] {
            Platform::Message message;
            while (anim.GetBkImage() != name && Platform::TakeReadyMessage(message))
                Platform::DeliverMessage(message);
            return anim.GetBkImage() == name;
        });
    };
    ASSERT_TRUE(pumpUntilFrame(frames.wide() + L"/000.png"));
    EXPECT_EQ(pixelShown(), red);
    ASSERT_TRUE(pumpUntilFrame(frames.wide() + L"/001.png"));
    EXPECT_EQ(pixelShown(), green);
    ASSERT_TRUE(pumpUntilFrame(frames.wide() + L"/002.png"));
    // Frame 002 has no file, so nothing is drawn and the pixel stays 0.
    EXPECT_EQ(pixelShown(), 0u);

    // The run ends on its last frame and the timer with it.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        // Pumps until the timer stops after the last frame; the background must still be 002.
        LayoutWindow::PumpReady();
        return !window.SequenceTimerRuns(anim);
    }));
    EXPECT_EQ(anim.GetBkImage(), frames.wide() + L"/002.png");
}
