// The product here is a shell script that leaves a mark: a Linux program. On Windows the finished
// page's button starting the product is shown end to end (tests/windows/window-install.sh).
#include "tests/support/TestSupport.h"
#include "tests/uilib/LayoutWindow.h"
#include "ui/MainWnd.h"

#include <gtest/gtest.h>

#include <filesystem>

using LayoutWindow::PumpUntil;
using namespace UiLib;

namespace {

constexpr std::uint32_t kMainWindowStyle = 0x10CF0000;

// A window of the same thread whose timer is the only message still to come: input that arrives
// long after the user's click.
class LateMessage final : public Platform::WindowProcedure {
public:
    LateMessage() {
        Platform::WindowOptions options;
        options.className = L"LateMessage";
        options.rect = {0, 0, 10, 10};
        m_Window = Platform::CreateNativeWindow(options, *this);
        Platform::SetTimer(m_Window, 1, 3000);
    }
    ~LateMessage() { Platform::DestroyNativeWindow(m_Window); }

    Platform::LResult HandleWindowMessage(Platform::WindowHandle window, unsigned message,
                                          Platform::WParam wParam, Platform::LParam lParam) override {
        if (message == Platform::Msg::kTimer)
            ++arrived;
        return Platform::DefaultWindowProcedure(window, message, wParam, lParam);
    }
    int arrived = 0;

private:
    Platform::WindowHandle m_Window = Platform::kNoWindow;
};

// The finished page of an installation whose package named a product that leaves a mark when it
// starts.
class ProductStartTest : public testing::Test {
protected:
    void SetUp() override {
        m_Product = m_Folder.path() / "Tovaclip.exe";
        TestSupport::WriteFile(m_Product, "#!/bin/sh\n: > \"$(dirname \"$0\")/started\"\n");
        std::filesystem::permissions(m_Product, std::filesystem::perms::owner_all);
        ASSERT_NE(m_Window.Create(Platform::kNoWindow, L"Tovaclip", kMainWindowStyle, 0, {}),
                  Platform::kNoWindow);
        ASSERT_TRUE(PumpUntil([this] { return Root()->GetPos().width() > 0; })) << "no first layout";
        m_Window.Session().OnInstallEvent(3000, 0.0, m_Folder.wide());
        m_Window.Session().OnInstallEvent(3001, 0.0, m_Product.wstring());
    }

    CControlUI* Root() { return m_Window.GetManager().GetRoot(); }
    bool Started() const { return std::filesystem::exists(m_Folder.path() / "started"); }

    TestSupport::TempDir m_Folder;
    std::filesystem::path m_Product;
    CMainWnd m_Window;
};

} // namespace

TEST_F(ProductStartTest, TheFinishedPagesButtonStartsTheProductAndEndsTheWindowWithoutFurtherInput) {
    constexpr double kUserStartup = 2;
    m_Window.Session().OnInstallEvent(3005, kUserStartup, L"");
    m_Window.Session().SelectPage(InstallPage::Finished);
    CControlUI* button = m_Window.GetManager().FindControl(L"openProduceBtn");
    ASSERT_TRUE(PumpUntil([button] { return button->IsVisible() && button->GetPos().width() > 0; }));

    LateMessage late;
    const Platform::Rect& rect = button->GetPos();
    LayoutWindow::Display().click(Platform::ClientToScreen(
        m_Window.GetHWND(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
    const Platform::WindowHandle window = m_Window.GetHWND();
    ASSERT_TRUE(PumpUntil([window] { return !Platform::IsWindow(window); })) << "the window stays";
    EXPECT_EQ(late.arrived, 0) << "the click waited for a later message";
    EXPECT_TRUE(TestSupport::WaitUntil([this] { return Started(); }));
}

TEST_F(ProductStartTest, TheAutomaticStartAfterTheInstallationNeedsNoFurtherInput) {
    constexpr double kAutoStartup = 1;
    m_Window.Session().OnInstallEvent(3005, kAutoStartup, L"");
    m_Window.Session().OnInstallEvent(3007, 0.0, L""); // no bring-to-front timer
    m_Window.Session().SelectPage(InstallPage::Progress);
    LateMessage late;
    m_Window.Session().OnInstallEvent(2003, 0.0, L"");
    EXPECT_EQ(late.arrived, 0) << "the start waited for a later message";
    EXPECT_EQ(m_Window.Session().Page(), InstallPage::Finished);
    EXPECT_TRUE(TestSupport::WaitUntil([this] { return Started(); }));
}
