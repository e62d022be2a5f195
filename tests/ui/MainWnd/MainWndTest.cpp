/*
 * Drives the installer's main window, CMainWnd, on LayoutWindow's headless display. It creates the
 * window, pumps messages until the first layout, then clicks controls at their centres and checks
 * pages, backgrounds, visibility, progress texts and timers, driving the session directly where
 * clicks are not needed. ServedPackage serves the sample package from a local DownloadServer and
 * publishes settings that make the window download it, so installs run end to end. TaskNames
 * records the task reports, and OtherWindow takes the foreground away. The last test destroys the
 * window while the package installs and checks that no event reached it.
 */
#include "ui/MainWnd.h"

#include "config/InstallerConfig.h"
#include "config/Reporting.h"
#include "install/EarlierInstallation.h"
#include "platform/Registry.h"
#include "tests/install/SessionFixture.h"
#include "tests/support/DownloadServer.h"
#include "tests/uilib/LayoutWindow.h"
#include "uilib/controls/CheckBoxUI.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/controls/ProgressUI.h"
#include "uilib/controls/TabLayoutUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

using LayoutWindow::PumpReady;
using LayoutWindow::PumpUntil;
using namespace UiLib;

namespace {

constexpr std::uint32_t kMainWindowStyle = 0x10CF0000;

// The sample package offered by a download server, and the settings that make the window fetch it.
struct ServedPackage {
    // Declared before the server, so the server is destroyed first, while its folder still exists.
    TestSupport::TempDir served;
    std::unique_ptr<TestSupport::DownloadServer> server;

    ServedPackage() {
        std::filesystem::copy_file(TestSupport::BinPath("tovaclip-sample-package"),
                                   served.path() / "setup.exe");
        server = std::make_unique<TestSupport::DownloadServer>(served.path());
        // Settings are published after the server starts, because the download address needs its
        // port.
        PublishAdjustedSettings([this](InstallerConfig& settings) {
            settings.m_DownloadUrl = std::filesystem::path(server->url("/setup.exe")).wstring();
            settings.m_DownloadType = 1;
            settings.m_IsCheckNet = false;
        });
    }
};

// Keeps the names of the task reports, from any thread.
class TaskNames : public ReportSink {
public:
    // A copy is returned under the lock, so a test can read while another thread reports.
    std::vector<std::wstring> names() const {
        std::lock_guard lock(m_Lock);
        return m_Names;
    }
    // Only the name is kept; the other report values are ignored.
    void Task(const std::wstring& name, const std::wstring&, double) override {
        std::lock_guard lock(m_Lock);
        m_Names.push_back(name);
    }
    void Click(const std::wstring&) override {}
    void View() override {}
    void Crash() override {}

private:
    mutable std::mutex m_Lock;
    std::vector<std::wstring> m_Names;
};

// A plain window of another program, in front of the installer's.
class OtherWindow : public Platform::WindowProcedure {
public:
    OtherWindow() {
        // A visible 200 by 200 popup at the screen's origin.
        m_Handle = Platform::CreateNativeWindow(
            {L"Other", L"other", Platform::Style::kPopup | Platform::Style::kVisible, 0, {0, 0, 200, 200}},
            *this);
    }
    ~OtherWindow() { Platform::DestroyNativeWindow(m_Handle); }
    Platform::LResult HandleWindowMessage(Platform::WindowHandle window, unsigned message,
                                          Platform::WParam wParam, Platform::LParam lParam) override {
        // Every message goes to the default procedure; the window only needs to exist and hold
        // focus.
        return Platform::DefaultWindowProcedure(window, message, wParam, lParam);
    }
    Platform::WindowHandle handle() const { return m_Handle; }

private:
    Platform::WindowHandle m_Handle = Platform::kNoWindow;
};

// The installer's main window as TovaclipSetup opens it, on the headless display.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp skips the test body, so no test runs against a missing window.
        ASSERT_NE(m_Window.Create(Platform::kNoWindow, L"Tovaclip", kMainWindowStyle, 0, {}),
                  Platform::kNoWindow);
        // Controls have their places from the first paint on; clicks before it would find none.
        ASSERT_TRUE(PumpUntil([this] { return !m_Window.GetManager().GetRoot()->GetPos().isEmpty(); }));
        PumpReady();
    }

    CControlUI* Find(const wchar_t* name) { return m_Window.GetManager().FindControl(name); }
    // The interface lookup is only as right as the kind string, which must name Control's
    // interface.
    template <typename Control> Control* Find(const wchar_t* name, const wchar_t* kind) {
        CControlUI* control = Find(name);
        return control ? static_cast<Control*>(control->GetInterface(kind)) : nullptr;
    }
    void Click(const wchar_t* name) {
        // Clicks the centre of the control's rectangle; a rectangle 100,200 to 300,246 is clicked
        // at 200,223, converted from client to screen coordinates.
        const Platform::Rect& rect = Find(name)->GetPos();
        LayoutWindow::Display().click(Platform::ClientToScreen(
            m_Window.GetHWND(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
        PumpReady();
    }
    // The main tab's index is the page number.
    int Page() { return Find<CTabLayoutUI>(L"mainTabLt", L"TabLayout")->GetCurSel(); }

    // Before the window: it reads the earlier installation (none) and the settings when it starts.
    SessionMachine m_Machine;
    // Declared after m_Machine, so the window is built after the session state and destroyed
    // before it.
    CMainWnd m_Window;
};

} // namespace

TEST_F(MainWindowTest, OpensOnTheWelcomePageAtItsSizeAndTheDefaultDirectory) {
    const Platform::Rect rect = Platform::GetWindowRect(m_Window.GetHWND());
    EXPECT_EQ(rect.width(), 600);
    EXPECT_EQ(rect.height(), 400);
    EXPECT_EQ(Page(), 0);
    // The directory edit starts with the session's default directory, which must not be empty.
    EXPECT_EQ(Find(L"installDirEdit")->GetText(), m_Window.Session().DefaultDirectory());
    EXPECT_FALSE(Find(L"installDirEdit")->GetText().empty());
    EXPECT_EQ(Find(L"winCtn")->GetBkImage(), L"res\\mainWnd\\bg1.png");
    EXPECT_TRUE(Find(L"titleGrpCtn")->IsVisible());
    EXPECT_FALSE(Find(L"backBtn")->IsVisible());
}

TEST_F(MainWindowTest, PagesChangeTheBackgroundTitleBarAndAnimation) {
    // The custom button goes to page 1, with its own background, title tab and a visible back
    // button.
    Click(L"customeBtn");
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Find(L"winCtn")->GetBkImage(), L"res\\mainWnd\\bg2.png");
    EXPECT_TRUE(Find(L"backBtn")->IsVisible());
    EXPECT_EQ(Find<CTabLayoutUI>(L"titleTabLt", L"TabLayout")->GetCurSel(), 1);
    Click(L"backBtn");
    EXPECT_EQ(Page(), 0);

    CWindowManagerUI& manager = m_Window.GetManager();
    CControlUI* animation = Find(L"progressAnLb");
    // Pages are selected through the session, with no installation running.
    m_Window.Session().SelectPage(InstallPage::Progress);
    EXPECT_EQ(Find(L"winCtn")->GetBkImage(), L"res\\mainWnd\\bg3.png");
    EXPECT_FALSE(Find(L"titleGrpCtn")->IsVisible());
    // SetTimer is used as a probe: on the progress page it fails, because timer 2100 is already
    // running, and on the finished page it succeeds.
    EXPECT_FALSE(manager.SetTimer(animation, 2100, 30)) << "the animation runs on the progress page";
    // The installation cannot be abandoned: the close request is swallowed.
    Platform::PostWindowMessage(m_Window.GetHWND(), Platform::Msg::kClose, 1);
    PumpReady();
    // The window survives the close request.
    EXPECT_TRUE(Platform::IsWindow(m_Window.GetHWND()));

    m_Window.Session().SelectPage(InstallPage::Finished);
    EXPECT_EQ(Find(L"winCtn")->GetBkImage(), L"res\\mainWnd\\bg4.png");
    EXPECT_EQ(Find<CTabLayoutUI>(L"titleTabLt", L"TabLayout")->GetCurSel(), 2);
    EXPECT_TRUE(Find(L"titleGrpCtn")->IsVisible());
    EXPECT_TRUE(manager.SetTimer(animation, 2100, 30)) << "the animation stops on the finished page";
    // The probe's own timer is removed again.
    manager.KillTimer(animation, 2100);
}

TEST_F(MainWindowTest, ProgressTextAndBarFollowTheDownloadAndTheInstallation) {
    m_Window.Session().SelectPage(InstallPage::Progress);
    // The bar does not show the raw fraction: event 1002 at 0.5 shows 35, and event 2002 at 0.0
    // already 74.
    m_Window.Session().OnInstallEvent(1002, 0.5, L"");
    auto* text = Find<CLabelUI>(L"progressLb", L"Label");
    auto* bar = Find<CProgressUI>(L"installPrg", L"Progress");
    EXPECT_EQ(text->GetText(), L"正在安装中:35%，请稍候...");
    EXPECT_EQ(bar->GetValue(), 35);
    m_Window.Session().OnInstallEvent(2002, 0.0, L"");
    EXPECT_EQ(bar->GetValue(), 74);
}

TEST_F(MainWindowTest, WithoutTheAgreementTheInstallButtonOnlyShowsTheHint) {
    auto* treaty = Find<CCheckBoxUI>(L"treatyCb", L"CheckBox");
    ASSERT_TRUE(treaty->GetCheck());
    // Unchecking the agreement disables the custom button and also unchecks treatyBtn.
    treaty->SetCheck(false);
    EXPECT_FALSE(Find(L"customeBtn")->IsEnabled());
    EXPECT_FALSE(Find<CCheckBoxUI>(L"treatyBtn", L"CheckBox")->GetCheck());
    EXPECT_FALSE(Find(L"tipLbl")->IsVisible());
    // Without the agreement, the install button only reveals the hint; nothing starts and the page
    // stays 0.
    Click(L"defaultInstallBtn");
    EXPECT_TRUE(Find(L"tipLbl")->IsVisible());
    EXPECT_FALSE(m_Window.Session().InstallStarted());
    EXPECT_EQ(Page(), 0);

    // Checking again re-enables the custom button and hides the hint.
    treaty->SetCheck(true);
    EXPECT_TRUE(Find(L"customeBtn")->IsEnabled());
    EXPECT_FALSE(Find(L"tipLbl")->IsVisible());
}

TEST_F(MainWindowTest, AfterSuccessTheWindowComesToTheFrontAndClosesItself) {
    ScopedEnvironment scenario("TOVACLIP_SAMPLE_SCENARIO", "topshow=100,finishclose=500");
    ServedPackage package;
    Click(L"defaultInstallBtn");
    OtherWindow other;
    // Another window takes the focus, so a later return of focus to the installer is observable.
    Platform::SetForegroundWindow(other.handle());
    ASSERT_NE(LayoutWindow::Display().focusedWindow(), m_Window.GetHWND());
    // 60000 is the wait limit given to PumpUntil; page 3 is the page the installation ends on.
    ASSERT_TRUE(PumpUntil([&] { return Page() == 3; }, 60000)) << "the installation did not finish";
    EXPECT_TRUE(PumpUntil([&] { return LayoutWindow::Display().focusedWindow() == m_Window.GetHWND(); }))
        << "timer 10 did not bring the window to the front";
    EXPECT_TRUE(PumpUntil([&] { return !Platform::IsWindow(m_Window.GetHWND()); }))
        << "timer 11 did not close the window";
}

TEST_F(MainWindowTest, TheDownloaderStartIsReportedOnceWhoeverTellsFirst) {
    // Shared because the sink is handed to SetReportSink while the test still reads it.
    auto tasks = std::make_shared<TaskNames>();
    SetReportSink(tasks);
    // Another program tells twice, from its own thread.
    std::thread other([window = m_Window.GetHWND()] {
        Platform::PostWindowMessage(window, CMainWnd::kDownloaderStartMessage);
        Platform::PostWindowMessage(window, CMainWnd::kDownloaderStartMessage);
    });
    // Joined before pumping, so both posted messages wait in the queue.
    other.join();
    PumpReady();
    // Event 1001 gives the second report, after the posted ones.
    m_Window.Session().OnInstallEvent(1001, 0.0, L"");
    // The sink is removed before the check, so nothing more is recorded.
    SetReportSink(nullptr);
    // Two posted messages give one downloader-start report, then the download report from event
    // 1001.
    EXPECT_EQ(tasks->names(), (std::vector<std::wstring>{L"下载器启动", L"开始下载大包"}));
}

// The window goes while the package still installs and its events wait in the queue: none reaches the
// gone window (the installation is not registered), the pipeline's threads end with the window object,
// and what waited is freed with it (the sanitizer build finds a leak).
TEST(MainWindowClosing, WhileThePipelineRunsNothingReachesTheGoneWindow) {
    // Declared first, so it outlives the window.
    SessionMachine machine;
    ScopedEnvironment scenario("TOVACLIP_SAMPLE_SCENARIO", "slow");
    ServedPackage package;
    auto window = std::make_unique<CMainWnd>();
    const Platform::WindowHandle handle =
        window->Create(Platform::kNoWindow, L"Tovaclip", kMainWindowStyle, 0, {});
    ASSERT_NE(handle, Platform::kNoWindow);
    // Starts the default installation without clicking.
    window->Session().InstallDefault();
    const std::filesystem::path installed =
        std::filesystem::path(window->Session().DefaultDirectory()) / "Tovaclip.exe";
    ASSERT_TRUE(PumpUntil([&] { return window->Session().Page() == InstallPage::Progress; }));
    // The package is halfway; from here on its events are posted but never taken.
    ASSERT_TRUE(
        TestSupport::WaitUntil([&] { return std::filesystem::exists(installed); }, std::chrono::seconds(60)));
    // Only the native window goes; the CMainWnd object and its pipeline live on.
    Platform::DestroyNativeWindow(handle);
    // The package ends and the pipeline has passed its success on: it removes the package only after.
    const std::filesystem::path packageFile = installed.parent_path() / "__Package_Tovaclip.exe";
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !std::filesystem::exists(packageFile); },
                                       std::chrono::seconds(60)));
    // Whatever was posted to the gone handle is pumped now, with no window to reach.
    PumpReady();
    {
        TestSupport::Deadline deadline("destroying the window after its pipeline");
        // reset ends the pipeline's threads along with the object, under a Deadline named after
        // what it waits for.
        window.reset();
    }
    PumpReady();
    auto key = Platform::RegistryKey::OpenCurrentUser(kProductRegistryKey, false);
    // The success event is what registers the install path, so its absence shows the event never
    // reached the window.
    EXPECT_FALSE(key && key->GetString(kInstallPathValue)) << "an event reached the gone window";
}
