/*
 * Drives real windows through pointer, button, focus and enabled changes, and reads one pixel near
 * the control's top-left corner to see which state image is drawn. Each state image is a solid
 * colour, so the sampled pixel tells which state is shown. Layout and Images build the XML, and
 * StateImageWindow opens it, pumps pending messages before each sample and moves the pointer by
 * control name. The last test checks that a state with no image, or with one that cannot be
 * loaded, falls back to the normal image.
 */
#include "tests/uilib/LayoutWindow.h"

#include <gtest/gtest.h>

#include <string>

using LayoutWindow::Display;
using LayoutWindow::Plain;
using LayoutWindow::PumpReady;
using Platform::Point;
using Platform::Rect;

namespace {

// One distinct opaque colour per state, so that a sampled pixel identifies exactly one state.
constexpr std::uint32_t kNormal = 0xFF0000FF;
constexpr std::uint32_t kHot = 0xFF00FF00;
constexpr std::uint32_t kPushed = 0xFFFFFF00;
constexpr std::uint32_t kFocused = 0xFFFF0000;
constexpr std::uint32_t kDisabled = 0xFF808080;

std::wstring Colour(std::uint32_t argb) {
    wchar_t text[32];
    // %08X gives eight uppercase hex digits; for example, kHot becomes color='#FF00FF00'.
    std::swprintf(text, 32, L"color='#%08X'", argb);
    return text;
}

// A window with control `kind` named "control" (its text kept clear of its corners, where the images
// show) and a plain area to move the pointer to.
std::wstring Layout(const std::wstring& kind, const std::wstring& images) {
    return L"<Window size=\"300,100\"><VerticalLayout bkcolor=\"#FFFFFFFF\"><" + kind +
           L" name=\"control\" height=\"40\" textpadding=\"10,10,10,10\" text=\"x\" " + images +
           L"/><Control name=\"away\"/></VerticalLayout></Window>";
}

// The normal image is always kNormal. The hot, focused and disabled images come from the caller,
// and pushedimage is appended only for the button.
std::wstring Images(const std::wstring& hot, const std::wstring& focused, const std::wstring& disabled) {
    return L"normalimage=\"" + Colour(kNormal) + L"\" hotimage=\"" + hot + L"\" focusedimage=\"" + focused +
           L"\" disabledimage=\"" + disabled + L"\"";
}

class StateImageWindow {
public:
    explicit StateImageWindow(const std::wstring& layout) : m_Window(layout) { m_Window.Open(); }

    UiLib::CControlUI& Control() { return *m_Window.Find(L"control"); }
    std::uint32_t Corner() {
        // Pumping first lets pending repaints finish, so that the snapshot shows the current state
        // and not the previous one.
        PumpReady();
        const Rect pos = Control().GetPos();
        // Samples one pixel diagonally inside the top-left corner.
        return Display().snapshot(m_Window.GetHWND())->pixel(pos.left + 1, pos.top + 1);
    }
    void PointAt(const std::wstring& name) {
        const Rect pos = m_Window.Find(name)->GetPos();
        // Moves the pointer to the centre of the named control, converted from window to screen
        // coordinates.
        Display().movePointer(m_Window.Screen({(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2}));
        PumpReady();
    }

private:
    Plain m_Window;
};

} // namespace

TEST(StateImages, TheButtonShowsEachStatesImage) {
    StateImageWindow window(Layout(L"Button", Images(Colour(kHot), Colour(kFocused), Colour(kDisabled)) +
                                                  L" pushedimage=\"" + Colour(kPushed) + L"\""));
    EXPECT_EQ(window.Corner(), kNormal);
    window.PointAt(L"control");
    EXPECT_EQ(window.Corner(), kHot);
    Display().pressButton();
    EXPECT_EQ(window.Corner(), kPushed);
    // Moving off the control before releasing leaves it neither hot nor pushed, so the next sample
    // reflects focus alone.
    window.PointAt(L"away");
    Display().releaseButton();
    window.Control().SetFocus();
    EXPECT_EQ(window.Corner(), kFocused);
    // Disabling a control that has focus shows the disabled image, so disabled wins over focused.
    window.Control().SetEnabled(false);
    EXPECT_EQ(window.Corner(), kDisabled);
}

TEST(StateImages, TheEditShowsEachStatesImage) {
    StateImageWindow window(Layout(L"Edit", Images(Colour(kHot), Colour(kFocused), Colour(kDisabled))));
    EXPECT_EQ(window.Corner(), kNormal);
    window.PointAt(L"control");
    EXPECT_EQ(window.Corner(), kHot);
    // Focus is set while the pointer is still over the edit; the focused image must remain after
    // the pointer leaves.
    window.Control().SetFocus();
    window.PointAt(L"away");
    EXPECT_EQ(window.Corner(), kFocused);
    window.Control().SetEnabled(false);
    EXPECT_EQ(window.Corner(), kDisabled);
}

TEST(StateImages, AStateWithoutAPictureOfItsOwnShowsTheNormalImage) {
    // No image, and one whose picture cannot be had.
    for (const std::wstring& missing : {std::wstring(), std::wstring(L"file='res/no-such-picture.png'")})
        for (const std::wstring kind : {L"Button", L"Edit"}) {
            // Names the kind and the missing spec in any failure, because one loop covers four
            // combinations.
            SCOPED_TRACE(kind + L" with \"" + missing + L"\"");
            StateImageWindow window(Layout(kind, Images(missing, missing, missing)));
            window.PointAt(L"control");
            EXPECT_EQ(window.Corner(), kNormal) << "hot";
            window.Control().SetFocus();
            window.PointAt(L"away");
            EXPECT_EQ(window.Corner(), kNormal) << "focused";
            window.Control().SetEnabled(false);
            EXPECT_EQ(window.Corner(), kNormal) << "disabled";
        }
}
