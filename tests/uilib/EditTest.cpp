/*
 * Exercises CEditUI through a real window on the headless display. Open builds an EditWindow from
 * layout text with the body above an "ok" button, ClickInto focuses a control, and Run plays Steps
 * as key taps, typed text or clipboard pastes, pumping after each. EditWindow::Notify records each
 * notification with the sender's text at that moment, which Sent filters by type and sender. Pump
 * handles only the messages ready now, while RunUntil waits for more under a 20 ms watch timer and
 * a time limit; OtherTimerTicksWithin uses it to count other timers still running on the window.
 * Close destroys the native window before the EditWindow object is freed.
 */
#include "uilib/controls/EditUI.h"

#include "platform/Canvas.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/WindowSystem.h"
#include "uilib/WindowImplBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace UiLib;
using namespace std::chrono_literals;
using Platform::HeadlessDisplay;
using Platform::Point;
using Platform::Rect;
namespace Key = Platform::Key;

namespace {

// One recorded notification; its text is copied when it arrives, so later edits do not change what
// Sent reports.
struct Notice {
    std::wstring type;
    std::wstring sender;
    std::wstring text; // the sender's text when the notification arrived
};

// A layout window whose layout is given as text; it records every notification.
class EditWindow : public WindowImplBase {
public:
    explicit EditWindow(std::wstring layout) : m_Layout(std::move(layout)) {}

    // A notification without a sender is recorded with empty name and text.
    void Notify(NotifyMsg& msg) override {
        notices.push_back(
            {msg.type, msg.sender ? msg.sender->GetName() : L"", msg.sender ? msg.sender->GetText() : L""});
    }

    // In arrival order; each Open makes a new EditWindow, so each case starts with an empty list.
    std::vector<Notice> notices;

protected:
    std::wstring GetWindowClassName() const override { return L"EditTestWindow"; }
    std::wstring GetSkinFile() const override { return m_Layout; }

private:
    std::wstring m_Layout;
};

// One user action on the focused edit.
struct Step {
    // Tap, Shift and Control use key; Type and Paste use text.
    enum class Kind { Tap, Shift, Control, Type, Paste } kind;
    unsigned key = 0;
    std::wstring text;
};
Step Tap(unsigned key) {
    return {Step::Kind::Tap, key, {}};
}
Step ShiftTap(unsigned key) {
    return {Step::Kind::Shift, key, {}};
}
Step ControlTap(unsigned key) {
    return {Step::Kind::Control, key, {}};
}
Step Type(std::wstring text) {
    return {Step::Kind::Type, 0, std::move(text)};
}
// Puts the text on the clipboard, then Ctrl+V.
Step Paste(std::wstring text) {
    return {Step::Kind::Paste, 0, std::move(text)};
}

// Looks at the 0xRRGGBB bytes: red above 150, green and blue below 100. E.g. 0xFFFF0000 passes,
// white 0xFFFFFFFF fails on green.
bool Reddish(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) > 150 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100;
}

class EditTest : public testing::Test {
protected:
    // Timer ids the test sets on the window itself; OtherTimerTicksWithin counts every other id as
    // a tick of someone else's timer.
    static constexpr unsigned kWatchTimer = 1000;
    static constexpr unsigned kPeerTimer = 1001;

    // A 300 × 150 window with `body` above a 30-high "ok" button, in a white vertical layout.
    void Open(const std::wstring& body) {
        // Each case of a loop gets a fresh window, so notifications and state of the previous case
        // do not carry over.
        Close();
        m_Window = std::make_unique<EditWindow>(
            L"<Window size=\"300,150\"><VerticalLayout bkcolor=\"#FFFFFFFF\">" + body +
            L"<Button name=\"ok\" height=\"30\" text=\"OK\"/></VerticalLayout></Window>");
        // The rectangle 100..400 by 100..250 matches the layout's size of 300 × 150.
        ASSERT_NE(
            m_Window->Create(Platform::kNoWindow, L"edit", Platform::Style::kPopup, 0, {100, 100, 400, 250}),
            Platform::kNoWindow);
        m_Window->ShowWindow();
        // Handles showing, the first layout and paint, so control positions are set before the
        // test reads them.
        Pump();
    }

    void Close() {
        // Only a window that still exists is destroyed; the Pump after it handles the messages
        // that destruction leaves before the object goes.
        if (m_Window && Platform::IsWindow(m_Window->GetHWND()))
            Platform::DestroyNativeWindow(m_Window->GetHWND());
        Pump();
        m_Window.reset();
    }

    void TearDown() override { Close(); }

    HeadlessDisplay& Display() { return HeadlessDisplay::Current(); }
    Platform::WindowHandle Handle() const { return m_Window->GetHWND(); }

    CEditUI& Edit(const std::wstring& name = L"edit") {
        CControlUI* control = m_Window->GetManager().FindControl(name);
        EXPECT_NE(control, nullptr) << "no control named " << testing::PrintToString(name);
        return *static_cast<CEditUI*>(control->GetInterface(L"Edit"));
    }

    // The texts of the edit each time it sent `type`.
    std::vector<std::wstring> Sent(const std::wstring& type, const std::wstring& sender = L"edit") const {
        std::vector<std::wstring> texts;
        for (const Notice& notice : m_Window->notices)
            if (notice.type == type && notice.sender == sender)
                texts.push_back(notice.text);
        return texts;
    }

    // Handles what the window has ready now: the input given so far and the paints it causes.
    void Pump() {
        Platform::Message message;
        // Returns as soon as no message is ready; it never waits.
        while (Platform::TakeReadyMessage(message))
            CWindowManagerUI::Dispatch(message);
    }

    // Runs the window's loop until `done` holds or `limit` passes (false then). `tick` sees every
    // message before it is handled.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                                const std::function<void(const Platform::Message&)>& tick = {}) {
        // The watch timer wakes the loop when nothing else would.
        Platform::SetTimer(Handle(), kWatchTimer, 20);
        const auto end = std::chrono::steady_clock::now() + limit;
        Platform::Message message;
        // Checked once before waiting, so a condition already true returns without taking a
        // message.
        bool held = done();
        // The time limit is checked only between messages; the watch timer keeps messages coming
        // so the check happens at least every 20 ms.
        while (!held && std::chrono::steady_clock::now() < end && Platform::WaitForMessage(message)) {
            if (tick)
                tick(message);
            CWindowManagerUI::Dispatch(message);
            held = done();
        }
        Platform::KillTimer(Handle(), kWatchTimer);
        return held;
    }

    // Timer messages of the window other than the test's own until a timer of `period` set now has
    // ticked twice: any timer of that period still running was due before that second tick.
    int OtherTimerTicksWithin(unsigned period) {
        int ticks = 0, peerTicks = 0;
        // Started now, the peer ticks at about one and two periods; any timer of the same period
        // already running must tick between those, e.g. with 500 ms, once before the 1000 ms tick.
        Platform::SetTimer(Handle(), kPeerTimer, period);
        EXPECT_TRUE(RunUntil([&] { return peerTicks == 2; }, std::chrono::seconds(60),
                             [&](const Platform::Message& message) {
                                 // Only timer messages of this window count; other windows' and
                                 // other kinds of messages are passed on untouched.
                                 if (message.window != Handle() || message.message != Platform::Msg::kTimer)
                                     return;
                                 if (message.wParam == kPeerTimer)
                                     ++peerTicks;
                                 else if (message.wParam != kWatchTimer)
                                     ++ticks;
                             }))
            << "the peer timer did not tick twice";
        Platform::KillTimer(Handle(), kPeerTimer);
        return ticks;
    }

    Point OnScreen(Point inWindow) const {
        // Offsets from the window rectangle's top-left corner, e.g. window at 100,100 and point
        // 10,5 give 110,105.
        const Rect window = Platform::GetWindowRect(Handle());
        return {window.left + inWindow.x, window.top + inWindow.y};
    }

    void ClickAt(Point inWindow) {
        Display().click(OnScreen(inWindow));
        Pump();
    }

    // Clicks near the right end of the control, past its text; each time at another height, so that
    // two clicks never make a double click.
    void ClickInto(const std::wstring& name = L"edit") {
        const Rect pos = m_Window->GetManager().FindControl(name)->GetPos();
        // x two pixels inside the right edge; y cycles through top+5, top+13 and top+21 as
        // m_Clicks runs through 0, 1, 2, and the counter carries over between Open calls.
        ClickAt({pos.right - 2, pos.top + 5 + 8 * (m_Clicks++ % 3)});
    }

    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::Tap:
                Display().tapKey(step.key);
                break;
            case Step::Kind::Shift:
            case Step::Kind::Control: {
                // The modifier is released after the tap, so it is never still held for the next
                // step.
                const unsigned modifier = step.kind == Step::Kind::Shift ? Key::kShift : Key::kControl;
                Display().pressKey(modifier);
                Display().tapKey(step.key);
                Display().releaseKey(modifier);
                break;
            }
            case Step::Kind::Type:
                Display().typeText(step.text);
                break;
            case Step::Kind::Paste:
                // The step overwrites the clipboard, which tests that read the clipboard
                // afterwards see.
                Platform::SetClipboardText(step.text);
                Display().pressKey(Key::kControl);
                Display().tapKey('V');
                Display().releaseKey(Key::kControl);
                break;
            }
            // Each step's changes and notifications are handled before the next input, keeping
            // their order.
            Pump();
        }
    }

    // Pending paints are handled first, so the picture shows every change made so far.
    std::unique_ptr<Platform::Surface> Snapshot() {
        Pump();
        return Display().snapshot(Handle());
    }

    std::unique_ptr<EditWindow> m_Window;
    int m_Clicks = 0;
};

TEST_F(EditTest, TypingChangesTheTextNotifyingEachChangeAndReturnIsReported) {
    Open(L"<Edit name=\"edit\" height=\"30\"/>");
    ClickInto();
    ASSERT_TRUE(Edit().IsEditing());
    EXPECT_EQ(Display().cursor(Handle()), Platform::Cursor::Text);

    Run({Type(L"ab你好")});
    EXPECT_EQ(Edit().GetText(), L"ab你好");
    // One notification per character, each with the text as it stood then.
    EXPECT_EQ(Sent(L"textchanged"), (std::vector<std::wstring>{L"a", L"ab", L"ab你", L"ab你好"}));

    Run({Tap(Key::kReturn)});
    EXPECT_EQ(Sent(L"return").size(), 1u);
    EXPECT_EQ(Edit().GetText(), L"ab你好");

    // Text set from code is no user change; the caret that was past its end goes to its end.
    Edit().SetText(L"hi");
    // Still four: SetText sends no textchanged.
    EXPECT_EQ(Sent(L"textchanged").size(), 4u);
    Run({Type(L"!")});
    EXPECT_EQ(Edit().GetText(), L"hi!");
}

struct EditingCase {
    const char* what;
    std::wstring attributes;
    std::wstring start;
    std::vector<Step> steps;
    std::wstring expected;
    int changes; // "textchanged" notifications expected
};

TEST_F(EditTest, KeysFlagsAndLimitsDecideWhatTheUserChanges) {
    // changes counts only accepted user edits, e.g. maxchar 5 typing seven letters gives five, and
    // a selection replaced by "xy" gives two: "x", then "xy".
    const std::vector<EditingCase> cases = {
        {"Backspace removes the character before the caret", L"", L"hello", {Tap(Key::kBack)}, L"hell", 1},
        {"Shift+Left selects, Backspace removes the selection",
         L"",
         L"hello",
         {ShiftTap(Key::kLeft), ShiftTap(Key::kLeft), Tap(Key::kBack)},
         L"hel",
         1},
        {"Delete removes the character after the caret",
         L"",
         L"hello",
         {Tap(Key::kHome), Tap(Key::kDelete)},
         L"ello",
         1},
        {"Shift+Home selects back to the start",
         L"",
         L"hello",
         {Tap(Key::kLeft), Tap(Key::kLeft), ShiftTap(Key::kHome), Tap(Key::kDelete)},
         L"lo",
         1},
        {"Left ends a selection at its start",
         L"",
         L"hello",
         {Tap(Key::kHome), ShiftTap(Key::kEnd), Tap(Key::kLeft), Type(L"x")},
         L"xhello",
         1},
        {"Right ends a selection at its end",
         L"",
         L"hello",
         {Tap(Key::kHome), ShiftTap(Key::kRight), ShiftTap(Key::kRight), Tap(Key::kRight), Type(L"x")},
         L"hexllo",
         1},
        {"typing replaces the selection", L"", L"hello", {ControlTap('A'), Type(L"新")}, L"新", 1},
        {"nothing to delete at either end",
         L"",
         L"ab",
         {Tap(Key::kDelete), Tap(Key::kHome), Tap(Key::kBack)},
         L"ab",
         0},
        {"control characters are not typed", L"", L"ab", {Type(L"\t\x7f\x1b")}, L"ab", 0},
        {"a paste ends at its first line break",
         L"",
         L"",
         {Paste(L"C:\\Tovaclip 视频\r\nsecond")},
         L"C:\\Tovaclip 视频",
         1},
        {"typing stops at maxchar", L"maxchar=\"5\"", L"", {Type(L"abcdefg")}, L"abcde", 5},
        {"a paste is cut at maxchar", L"maxchar=\"5\"", L"abc", {Paste(L"123456")}, L"abc12", 1},
        {"a selection makes room under maxchar",
         L"maxchar=\"5\"",
         L"abcde",
         {ControlTap('A'), Type(L"xy")},
         L"xy",
         2},
        {"a text from code beyond maxchar takes nothing more",
         L"maxchar=\"3\"",
         L"abcdef",
         {Type(L"x")},
         L"abcdef",
         0},
        {"maxchar 0 sets no limit",
         L"maxchar=\"0\"",
         std::wstring(300, L'a'),
         {Type(L"b")},
         std::wstring(300, L'a') + L"b",
         1},
        {"number-only takes digits only", L"numberonly=\"true\"", L"", {Type(L"1a2b３3")}, L"123", 3},
        {"number-only pastes the digits", L"numberonly=\"true\"", L"", {Paste(L"12-34\n56")}, L"1234", 1},
        {"a refused character leaves the selection",
         L"numberonly=\"true\"",
         L"42",
         {ControlTap('A'), Type(L"x")},
         L"42",
         0},
        {"read-only changes nothing",
         L"readonly=\"true\"",
         L"fixed",
         {Type(L"x"), Tap(Key::kBack), ControlTap('A'), Tap(Key::kDelete), ControlTap('X'), Paste(L"new")},
         L"fixed",
         0},
    };
    for (const EditingCase& each : cases) {
        SCOPED_TRACE(each.what);
        // The attributes go into the Edit tag, e.g. maxchar="5".
        Open(L"<Edit name=\"edit\" height=\"30\" " + each.attributes + L"/>");
        // Set from code before focusing, so the start text adds no change to the count.
        Edit().SetText(each.start);
        ClickInto();
        ASSERT_TRUE(Edit().IsEditing());
        // ClickInto presses past the text, which puts the caret after the last character.
        ASSERT_EQ(Edit().GetCaret(), each.start.size());
        Run(each.steps);
        EXPECT_EQ(Edit().GetText(), each.expected);
        EXPECT_EQ(Sent(L"textchanged").size(), static_cast<size_t>(each.changes));
    }
}

TEST_F(EditTest, CopyCutAndPasteGoThroughTheClipboardButAPasswordNeverLeaves) {
    Open(L"<Edit name=\"from\" height=\"30\" readonly=\"true\" text=\"D:\\软件\\Tovaclip\"/>"
         L"<Edit name=\"to\" height=\"30\"/>"
         L"<Edit name=\"secret\" height=\"30\" password=\"true\" text=\"hunter2\"/>");
    // A known text, so a copy that did not happen would leave "before" there.
    Platform::SetClipboardText(L"before");

    ClickInto(L"from");
    // A read-only edit still lets its text be copied.
    Run({ControlTap('A'), ControlTap('C')});
    EXPECT_EQ(Platform::GetClipboardText(), L"D:\\软件\\Tovaclip");

    ClickInto(L"to");
    Run({ControlTap('V')});
    EXPECT_EQ(Edit(L"to").GetText(), L"D:\\软件\\Tovaclip");
    // Home and three Shift+Right select the first three characters, "D:\".
    Run({Tap(Key::kHome), ShiftTap(Key::kRight), ShiftTap(Key::kRight), ShiftTap(Key::kRight),
         ControlTap('X')});
    EXPECT_EQ(Edit(L"to").GetText(), L"软件\\Tovaclip");
    EXPECT_EQ(Platform::GetClipboardText(), L"D:\\");
    // The paste and the cut are one change each, with the text after each.
    EXPECT_EQ(Sent(L"textchanged", L"to"),
              (std::vector<std::wstring>{L"D:\\软件\\Tovaclip", L"软件\\Tovaclip"}));

    ClickInto(L"secret");
    // Copy and cut from a password edit leave the clipboard holding the earlier cut, and cut
    // leaves the text.
    Run({ControlTap('A'), ControlTap('C'), ControlTap('X')});
    EXPECT_EQ(Platform::GetClipboardText(), L"D:\\");
    EXPECT_EQ(Edit(L"secret").GetText(), L"hunter2");
}

TEST_F(EditTest, ClickPlacesTheCaretDragSelectsAndDoubleClickSelectsAll) {
    Open(L"<Edit name=\"edit\" height=\"30\" textpadding=\"4,0,4,0\" text=\"abcdef\"/>");
    const Platform::Font& font = m_Window->GetManager().Defaults().GetDefaultFont();
    // The edit's left edge plus the left text padding of 4.
    const int left = Edit().GetPos().left + 4;
    // Just past the boundary after `count` characters, so it is the nearest one.
    auto boundary = [&](size_t count) {
        // One pixel past the boundary, e.g. "abc" measuring 21 pixels gives left + 22, so the
        // boundary after three characters is the nearest.
        return left + Platform::MeasureText(std::wstring(L"abcdef").substr(0, count), font).width + 1;
    };
    // Every step presses at another height, so no two presses make a double click by accident.
    ClickAt({boundary(3), 5});
    Run({Type(L"X")});
    EXPECT_EQ(Edit().GetText(), L"abcXdef");

    Edit().SetText(L"abcdef");
    // The drag from after "a" to after "abcd" selects "bcd", which Y then replaces.
    Display().movePointer(OnScreen({boundary(1), 12}));
    Display().pressButton();
    Display().movePointer(OnScreen({boundary(4), 12}));
    Display().releaseButton();
    Run({Type(L"Y")});
    EXPECT_EQ(Edit().GetText(), L"aYef");

    // A press past the text's end places the caret at the end.
    ClickAt({Edit().GetPos().right - 2, 19});
    Run({Type(L"!")});
    EXPECT_EQ(Edit().GetText(), L"aYef!");

    // Two presses at the same point make a double click, which selects all, so Z replaces it.
    ClickAt({boundary(2), 26});
    ClickAt({boundary(2), 26});
    Run({Type(L"Z")});
    EXPECT_EQ(Edit().GetText(), L"Z");
}

TEST_F(EditTest, APasswordEditDrawsOneStarPerCharacter) {
    Open(L"<Edit name=\"edit\" height=\"30\" password=\"true\" text=\"WWWW\"/>"
         L"<Edit name=\"plain\" height=\"30\" text=\"****\"/>");
    const Rect pos = Edit().GetPos();
    // Pixels of the edit's text rectangle with the columns in [skipFrom, skipTo) left out.
    auto pixels = [&](int shift, int skipFrom = 0, int skipTo = 0) {
        std::unique_ptr<Platform::Surface> shot = Snapshot();
        std::vector<std::uint32_t> seen;
        for (int y = pos.top; y < pos.bottom; ++y)
            for (int x = pos.left; x < pos.right; ++x)
                if (x < skipFrom || x >= skipTo)
                    seen.push_back(shot->pixel(x, y + shift));
        return seen;
    };
    auto drawn = [](const std::vector<std::uint32_t>& seen) {
        // Pixels whose blue byte is below 128, i.e. drawn darker on the white background.
        return std::count_if(seen.begin(), seen.end(), [](std::uint32_t p) { return (p & 0xFF) < 128; });
    };

    // Not editing: the same picture as a plain edit showing four stars.
    const std::vector<std::uint32_t> shown = pixels(0);
    EXPECT_GT(drawn(shown), 0);
    EXPECT_EQ(shown, pixels(pos.height()));

    // Editing, with the caret at the start (its column left out): other characters, the same picture.
    ClickInto();
    Run({Tap(Key::kHome)});
    // "WWWW" and "iiii" have different widths, so equal pictures mean each is drawn as the same
    // stars.
    const std::vector<std::uint32_t> wide = pixels(0, pos.left, pos.left + 1);
    EXPECT_GT(drawn(wide), 0);
    Run({ControlTap('A'), Type(L"iiii"), Tap(Key::kHome)});
    ASSERT_EQ(Edit().GetText(), L"iiii");
    EXPECT_EQ(wide, pixels(0, pos.left, pos.left + 1));
}

TEST_F(EditTest, LosingTheFocusEndsEditingAndStopsTheCaret) {
    Open(L"<Edit name=\"edit\" height=\"30\" text=\"abc\"/>");
    ClickInto();
    ASSERT_TRUE(Edit().IsEditing());

    // The caret blinks: its column changes by itself.
    const Rect pos = Edit().GetPos();
    // The caret's column after ClickInto: the edit's left plus the width of "abc", with no text
    // padding.
    const int caretX =
        pos.left + Platform::MeasureText(L"abc", m_Window->GetManager().Defaults().GetDefaultFont()).width;
    const int middle = (pos.top + pos.bottom) / 2;
    const std::uint32_t first = Snapshot()->pixel(caretX, middle);
    EXPECT_TRUE(RunUntil([&] { return Display().snapshot(Handle())->pixel(caretX, middle) != first; }, 5s));

    ClickInto(L"ok");
    EXPECT_FALSE(Edit().IsEditing());
    // After the focus left, no timer of the caret's blink period is still running on the window.
    EXPECT_EQ(OtherTimerTicksWithin(CEditUI::kCaretBlinkMilliseconds), 0);
    // The caret's ticks stayed inside the edit.
    EXPECT_TRUE(Sent(L"timer").empty());

    // The focus is on the button, so typing reaches no edit.
    Run({Type(L"x")});
    EXPECT_EQ(Edit().GetText(), L"abc");
}

TEST_F(EditTest, ADisabledEditNeverEdits) {
    Open(L"<Edit name=\"edit\" height=\"30\" enabled=\"false\" text=\"abc\"/>");
    ClickInto();
    Run({Type(L"x")});
    // Being disabled, the click did not start editing and the typed x was refused.
    EXPECT_FALSE(Edit().IsEditing());
    EXPECT_EQ(Edit().GetText(), L"abc");

    Edit().SetEnabled(true);
    ClickInto();
    Run({Type(L"x")});
    EXPECT_EQ(Edit().GetText(), L"abcx");

    Edit().SetEnabled(false);
    // Disabling ends editing at once.
    EXPECT_FALSE(Edit().IsEditing());
    Run({Type(L"y")});
    EXPECT_EQ(Edit().GetText(), L"abcx");

    // It kept the focus, so enabling it again goes on editing.
    Edit().SetEnabled(true);
    Run({Type(L"z")});
    EXPECT_EQ(Edit().GetText(), L"abcxz");
}

TEST_F(EditTest, TheTipShowsWhileEmptyAndNotEditing) {
    Open(L"<Edit name=\"edit\" height=\"30\" tipvalue=\"请输入安装路径\" tipvaluecolor=\"#FFFF0000\"/>");
    const Rect pos = Edit().GetPos();
    auto tipShown = [&] {
        std::unique_ptr<Platform::Surface> shot = Snapshot();
        for (int y = pos.top; y < pos.bottom; ++y)
            for (int x = pos.left; x < pos.right; ++x)
                if (Reddish(shot->pixel(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(tipShown());
    ClickInto();
    // Even with no text, the tip is hidden while editing.
    EXPECT_FALSE(tipShown());
    Run({Type(L"a")});
    ClickInto(L"ok");
    // No longer editing, but the text is not empty, so no tip.
    EXPECT_FALSE(tipShown());
    Edit().SetText(L"");
    // Emptying the text from code brings the tip back.
    EXPECT_TRUE(tipShown());
}

} // namespace
