/*
 * Drives the main window's folder choice against a fake desktop portal. SetUp creates the window
 * and pumps until the root has a width, so controls have positions before any click. Click waits
 * until a named control is visible and laid out, then presses its centre through the layout
 * display and handles the ready messages. The first test checks the request the portal received,
 * that input to the window is refused while it is pending, and what an answer and a cancel do to
 * the directory edit. The second leaves a request unanswered when the fixture is torn down.
 */
#include "tests/support/FakePortal.h"
#include "tests/uilib/LayoutWindow.h"
#include "ui/MainWnd.h"
#include "uilib/controls/TabLayoutUI.h"

#include <gtest/gtest.h>

using LayoutWindow::PumpReady;
using LayoutWindow::PumpUntil;
using namespace UiLib;

namespace {

constexpr std::uint32_t kMainWindowStyle = 0x10CF0000;

class FolderPickerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(m_Window.Create(Platform::kNoWindow, L"Tovaclip", kMainWindowStyle, 0, {}),
                  Platform::kNoWindow);
        ASSERT_TRUE(PumpUntil([this] { return m_Window.GetManager().GetRoot()->GetPos().width() > 0; }));
    }

    CControlUI* Find(const wchar_t* name) { return m_Window.GetManager().FindControl(name); }
    int Page() {
        return static_cast<CTabLayoutUI*>(Find(L"mainTabLt")->GetInterface(L"TabLayout"))->GetCurSel();
    }
    void Click(const wchar_t* name) {
        // Both conditions are needed: a control on a tab page not shown, or not yet laid out, has
        // no usable position, and a click at its centre would land elsewhere.
        ASSERT_TRUE(PumpUntil([&] { return Find(name)->IsVisible() && Find(name)->GetPos().width() > 0; }));
        const Platform::Rect& rect = Find(name)->GetPos();
        LayoutWindow::Display().click(Platform::ClientToScreen(
            m_Window.GetHWND(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
        PumpReady();
    }

    // Declared before the window, so the fake portal is built first and destroyed after the window
    // that sends it requests.
    TestSupport::FakePortal m_Portal;
    CMainWnd m_Window;
};

} // namespace

TEST_F(FolderPickerTest, ThePortalsAnswerFillsTheDirectoryAndClicksMeanwhileAreNotTaken) {
    Click(L"customeBtn");
    // customeBtn switches the tab layout to page 1, where chDirBtn and installDirEdit are.
    ASSERT_EQ(Page(), 1);
    const std::wstring before = Find(L"installDirEdit")->GetText();
    Click(L"chDirBtn");
    std::string request;
    // The picker's request must have reached the portal before the window's state during the
    // dialog is checked.
    ASSERT_TRUE(m_Portal.NextRequest(request));
    EXPECT_EQ(request, "\t选择一个文件夹\t1") << "the headless display has no window other programs see";
    EXPECT_FALSE(Platform::IsWindowEnabled(m_Window.GetHWND())) << "the owner of a modal dialog";

    // The window's loop runs meanwhile; the user's click on the disabled window goes nowhere.
    Click(L"backBtn");
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Find(L"installDirEdit")->GetText(), before);

    m_Portal.Answer("file:///srv/%E8%BD%AF%E4%BB%B6/Tovaclip");
    // The answer is taken up only while the window's loop runs, so the test pumps until the edit
    // shows the decoded path.
    EXPECT_TRUE(PumpUntil([&] { return Find(L"installDirEdit")->GetText() == L"/srv/软件/Tovaclip"; }));
    EXPECT_TRUE(Platform::IsWindowEnabled(m_Window.GetHWND()));
    Click(L"backBtn");
    EXPECT_EQ(Page(), 0);

    // Cancelled: the directory stays, the window takes input again.
    Click(L"customeBtn");
    Click(L"chDirBtn");
    ASSERT_TRUE(m_Portal.NextRequest(request));
    // A cancel still has to give input back to the window, hence the wait for it to be enabled
    // again.
    m_Portal.Answer("cancel");
    EXPECT_TRUE(PumpUntil([&] { return Platform::IsWindowEnabled(m_Window.GetHWND()); }));
    EXPECT_EQ(Find(L"installDirEdit")->GetText(), L"/srv/软件/Tovaclip");
}

TEST_F(FolderPickerTest, ClosingTheInstallerWithTheDialogOpenEndsTheDialog) {
    Click(L"customeBtn");
    Click(L"chDirBtn");
    std::string request;
    ASSERT_TRUE(m_Portal.NextRequest(request));
    // The test's end destroys the window with the dialog still open: its thread must end with it.
}
