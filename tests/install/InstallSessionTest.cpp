/*
 * Drives CInstallSession through a SessionFixture's recording view and its queue of posted work,
 * checking progress figures, messages, pages, window closes and how each attempt ends. Several
 * tests feed package and download events straight into OnInstallEvent. Others serve the sample
 * package from a local download server, register an earlier installation under the current user's
 * registry key, or start programs beside the installer, then let posted work run until the attempt
 * reports its end. Settings change through PublishAdjustedSettings, and sample programs pick their
 * behaviour from environment variables set per case.
 */
#include "install/InstallSession.h"

#include "config/InstallerConfig.h"
#include "download/Downloader.h"
#include "install/EarlierInstallation.h"
#include "install/InstallCodes.h"
#include "platform/Registry.h"

#include "tests/install/SessionFixture.h"
#include "tests/support/DownloadServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;

namespace {

// Taken from the fixture; the disk-space cases sit one byte below it and exactly on it.
constexpr uint64_t kGiB = SessionFixture::kGiB;
// Expected whenever a program counted as the running product blocks installing, in the same
// heading, '|', text form as every other expected message here.
const std::wstring kProductRunning = L"温馨提示|安装程序检测到Tovaclip\r\n正在运行，请退出程序后再安装";

// Registers an earlier installation in `directory`, as a finished installation leaves it.
void RegisterEarlier(const fs::path& directory) {
    // Created first, so the registered path names a real directory.
    fs::create_directories(directory);
    auto key = Platform::RegistryKey::OpenCurrentUser(kProductRegistryKey, true);
    // A fatal assertion inside this void helper returns from the helper only; the calling test
    // keeps running and its own checks then fail.
    ASSERT_TRUE(key && key->SetString(kInstallPathValue, directory.wstring()));
}

// The sample package offered by a download server, and the settings that make the session fetch it.
struct PackageServer {
    // Declared before server, so the folder exists when server is built from it; swapping the two
    // members would hand prepare a folder not yet constructed.
    TestSupport::TempDir served;
    // prepare runs during member initialisation, copying the sample package in as setup.exe and
    // returning the same folder as the server's root.
    TestSupport::DownloadServer server{prepare(served.path())};

    PackageServer() {
        // Points the session at this server: the narrow URL is widened through fs::path, download
        // type 1 is set and the network check is turned off, so attempts go straight to the
        // download.
        PublishAdjustedSettings([this](InstallerConfig& settings) {
            settings.m_DownloadUrl = fs::path(server.url("/setup.exe")).wstring();
            settings.m_DownloadType = 1;
            settings.m_IsCheckNet = false;
        });
    }
    static const fs::path& prepare(const fs::path& root) {
        fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), root / "setup.exe");
        return root;
    }
};

} // namespace

TEST(InstallSession, ProgressSharesOfDownloadAndInstall) {
    SessionFixture f;
    // A half download shows 35, so the download fills the first 70 points of the bar and
    // installing the remaining 30.
    f.session.OnInstallEvent(DL_CODE_PROGRESS, 0.5, L"");
    // An install event carrying 0.0 still moves the bar on, here from 70 to 74, without a figure
    // from the package.
    f.session.OnInstallEvent(IST_CODE_PROGRESS, 0.0, L"");
    EXPECT_EQ(f.view.percents, (std::vector<int>{35, 74}));
    EXPECT_EQ(f.view.progressTexts.back(), L"正在安装中:74%，请稍候...");
    // After seven such events the bar reads 98: 70 + 0.95 × 30 = 98.5, shown truncated.
    for (int i = 0; i < 6; ++i)
        f.session.OnInstallEvent(IST_CODE_PROGRESS, 0.0, L"");
    EXPECT_EQ(f.view.percents.back(), 98); // 0.95 of the install share, however many events follow
    // 70 + 0.99 × 30 = 99.7, shown as 99, which is above the session's own 98.
    f.session.OnInstallEvent(IST_CODE_PROGRESS, 0.99, L""); // the package's own figure, when larger
    EXPECT_EQ(f.view.percents.back(), 99);
}

TEST(InstallSession, InstallFailureResetsTheBarOnlyFrom70) {
    // 0.985 × 70 = 68.95 shows 68 and the failure leaves the bar alone; 1.0 shows 70, and the
    // failure then adds a second figure, 0.
    for (auto [fraction, reset] : {std::pair{0.985, false}, std::pair{1.0, true}}) {
        SessionFixture f;
        f.session.OnInstallEvent(DL_CODE_PROGRESS, fraction, L""); // 68 or 70
        // A failure with value 1000.0 carries the package's own text, which replaces the default
        // in the message.
        f.session.OnInstallEvent(IST_CODE_FAIL, 1000.0, L"disk full");
        EXPECT_EQ(f.view.messages, std::vector<std::wstring>{L"温馨提示|disk full"});
        // One figure means only the download figure was shown; two means the failure added the
        // reset.
        EXPECT_EQ(f.view.percents.size(), reset ? 2u : 1u) << fraction;
        if (reset) {
            EXPECT_EQ(f.view.progressTexts.back(), L"正在安装中:0%，请稍候...");
        }
        // In both cases the attempt ends unsuccessfully and the welcome page is shown again.
        EXPECT_EQ(f.view.pages.back(), InstallPage::Welcome);
        EXPECT_EQ(f.view.attempts, std::vector<bool>{false});
    }
    SessionFixture f;
    // A failure with no text falls back to the session's default failure message.
    f.session.OnInstallEvent(IST_CODE_FAIL, 0.0, L"");
    EXPECT_EQ(f.view.messages, std::vector<std::wstring>{L"温馨提示|安装失败"});
}

TEST(InstallSession, PackageFactsAndMessages) {
    SessionFixture f;
    // Each fact event stores its text or value in what PostInstall returns; the startup style
    // arrives as a double, so 2.0 becomes 2.
    f.session.OnInstallEvent(IST_CODE_INSTPATH, 0.0, L"/opt/elsewhere");
    f.session.OnInstallEvent(IST_CODE_EXEPATH, 0.0, L"/opt/elsewhere/Tovaclip.exe");
    f.session.OnInstallEvent(IST_CODE_STARTUPSTYLE, 2.0, L"");
    // The value 0.0 becomes a delay of zero.
    f.session.OnInstallEvent(IST_CODE_TOPSHOW, 0.0, L"");
    // A message event is shown under a different heading from the warnings.
    f.session.OnInstallEvent(IST_CODE_MESSAGE, 0.0, L"hello");
    EXPECT_EQ(f.session.PostInstall().InstallDir, L"/opt/elsewhere");
    EXPECT_EQ(f.session.PostInstall().ProductExecutable, L"/opt/elsewhere/Tovaclip.exe");
    EXPECT_EQ(f.session.PostInstall().StartupStyle, 2);
    EXPECT_EQ(f.session.PostInstall().TopShowDelay, 0u);
    EXPECT_EQ(f.view.messages, std::vector<std::wstring>{L"消息|hello"});
}

// The chosen folder lies under a regular file, so it can never be created.
TEST(InstallSession, UnusablePathsEndTheAttemptWithAMessage) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.path() / "file", "x");
    SessionFixture f;
    f.session.Init();
    f.session.StartInstall(dir.wide() + L"/file/Tovaclip", true, true);
    EXPECT_EQ(f.view.messages, std::vector<std::wstring>{L"温馨提示|无效路径"});
    EXPECT_EQ(f.view.attempts, std::vector<bool>{false});
    EXPECT_FALSE(f.session.InstallStarted());
    // Nothing posted means the refusal came at once, before the attempt was handed to the loop.
    EXPECT_TRUE(f.posted.empty());
}

TEST(InstallSession, AFolderThatIsNotAbsoluteOrClimbsIsAnInvalidPath) {
    TestSupport::TempDir dir;
    SessionFixture f;
    f.session.Init();
    // The working directory must never complete a folder: it holds the test's own files here.
    const std::filesystem::path before = std::filesystem::current_path();
    // Any relative text that slipped through would create its folder inside this empty folder,
    // which is_empty below would catch.
    std::filesystem::current_path(dir.path());
    // A bare name, a dot-relative name, empty text and two absolute paths whose '..' parts climb
    // out; each must give its own invalid-path message.
    for (const std::wstring& text : {std::wstring(L"Apps"), std::wstring(L"./Apps"), std::wstring(L""),
                                     dir.wide() + L"/../Apps", dir.wide() + L"/a/../../Apps"})
        f.session.InstallCustom(text, true, true);
    // Restored before the checks, so the process never runs on in the temporary folder.
    std::filesystem::current_path(before);
    EXPECT_EQ(f.view.messages, std::vector<std::wstring>(5, L"温馨提示|无效路径"));
    EXPECT_FALSE(f.session.InstallStarted());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // Both climbing paths resolve to Apps beside the temporary folder; nothing may appear there
    // either.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "Apps"));
}

TEST(InstallSession, ProgressStaysWithinAHundredWhenTheDownloadShareIsAboveOne) {
    struct Case {
        int32_t code;
        double value;
        int percent;
    } cases[] = {{DL_CODE_PROGRESS, 0.5, 75}, {DL_CODE_PROGRESS, 1.0, 100}, {IST_CODE_PROGRESS, 0.0, 100}};
    for (const Case& c : cases) {
        SessionFixture f;
        // With a scale of 1.5, half a download shows 75 and a whole one 150, capped to 100; a lone
        // install event shows 100 too.
        PublishAdjustedSettings([](InstallerConfig& settings) { settings.m_DownloadScale = 1.5; });
        f.session.OnInstallEvent(c.code, c.value, L"");
        // A single figure per case, so the cap is applied before the view sees any value.
        EXPECT_EQ(f.view.percents, std::vector<int>{c.percent}) << c.code << " " << c.value;
        EXPECT_EQ(f.view.progressTexts.back(), L"正在安装中:" + std::to_wstring(c.percent) + L"%，请稍候...")
            << c.code << " " << c.value;
    }
}

TEST(InstallSession, RefusalsBeforeADownload) {
    struct Case {
        const char* name;
        std::string running; // a program of this name runs beside the installer; empty: none
        bool earlier;        // an earlier installation is registered
        // What the fixture's free-space callback answers for this case.
        uint64_t freeBytes;
        // Expected messages; empty means the attempt goes ahead.
        std::vector<std::wstring> messages;
        int closes;
        std::vector<bool> installButton; // disabled while the attempt is prepared, then enabled again
    } cases[] = {
        {"less than 1 GiB free", "", false, kGiB - 1, {L"温馨提示|磁盘空间不足"}, 0, {false, true}},
        {"exactly 1 GiB free", "", false, kGiB, {}, 0, {false}},
        {"the product runs", "Tovaclip.exe", false, 64 * kGiB, {kProductRunning}, 1, {}},
        {"the uninstaller's copy runs", "Tovaclip_un_asa.exe", false, 64 * kGiB, {kProductRunning}, 0, {}},
        {"the uninstaller's copy runs after an earlier installation",
         "Tovaclip_un_asa.exe",
         true,
         64 * kGiB,
         {kProductRunning},
         1,
         {}},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        // One byte under kGiB is refused and exactly kGiB is accepted, so the limit is inclusive.
        f.freeBytes = c.freeBytes;
        if (c.earlier)
            RegisterEarlier(f.machine.root() / "earlier");
        // Held in an optional so a program exists only for the cases that name one, and for the
        // whole case.
        std::optional<RunningProgram> program;
        if (!c.running.empty()) {
            program.emplace(c.running);
            ASSERT_TRUE(program->found()) << c.name;
        }
        // The disk check and the running-program check both happen inside StartInstall, after
        // Prepare.
        f.session.Prepare();
        f.session.StartInstall((f.machine.root() / "target").wstring(), true, true);
        EXPECT_EQ(f.view.messages, c.messages) << c.name;
        // The uninstaller's copy alone closes the window only when an earlier installation is
        // registered, as the last two cases show.
        EXPECT_EQ(f.view.closes, c.closes) << c.name;
        // A running program leaves the button untouched, so that check comes before the button is
        // disabled; the disk refusal disables it and then enables it again.
        EXPECT_EQ(f.view.installButton, c.installButton) << c.name;
        const bool refused = !c.messages.empty();
        EXPECT_EQ(f.session.InstallStarted(), !refused) << c.name;
        EXPECT_EQ(f.posted.empty(), refused) << c.name; // the attempt's start waits for the loop
        // The disk refusal also records an unsuccessful attempt end.
        if (c.freeBytes < kGiB) {
            EXPECT_EQ(f.view.attempts, std::vector<bool>{false}) << c.name;
        }
    }
}

TEST(InstallSession, TheNetworkChecksVerdictDecidesTheAttempt) {
    // The check runs on its own thread; a verdict with a problem in its upper half stops the attempt
    // with a message and the page stays, any other starts the download.
    for (auto [verdict, proceeds] : {std::pair{0x00010000u, false}, std::pair{0x00000004u, true}}) {
        SessionFixture f;
        // A refusing port as the download address, so the real check started by StartInstall can
        // reach nothing.
        const TestSupport::RefusingPort nowhere;
        PublishAdjustedSettings([&](InstallerConfig& settings) {
            settings.m_DownloadUrl = fs::path(nowhere.url("/setup.exe")).wstring();
            settings.m_IsCheckNet = true;
        });
        f.session.Prepare();
        f.session.StartInstall((f.machine.root() / "target").wstring(), true, true);
        // Only the disabled button so far: the attempt waits on the verdict.
        EXPECT_EQ(f.view.installButton, std::vector<bool>{false});
        f.session.OnNetworkChecked(verdict); // what the check's own answer would do, posted
        EXPECT_EQ(f.view.HasMessage(L"温馨提示|当前网络环境较差，请在网络通畅时进行安装"), !proceeds)
            << verdict;
        EXPECT_EQ(f.session.Page(), proceeds ? InstallPage::Progress : InstallPage::Welcome) << verdict;
        EXPECT_EQ(f.view.attempts, proceeds ? std::vector<bool>{} : std::vector<bool>{false}) << verdict;
        // The button is enabled again whether or not the download starts.
        EXPECT_EQ(f.view.installButton, (std::vector<bool>{false, true})) << verdict;
        // The check's own answer arrives through the session's loop too.
        ASSERT_TRUE(f.posted.RunUntil([&] { return f.view.installButton.size() == 3; })) << verdict;
        EXPECT_TRUE(f.view.installButton.back());
    }
}

TEST(InstallSession, TheEarlierInstallationAtStart) {
    using Answer = InstallView::EarlierInstallAnswer;
    struct Case {
        const char* name;
        std::optional<Answer> answer; // none: installing anew ("-insnew") asks nothing
        bool installs;
        bool opensProduct;
    } cases[] = {
        {"install the latest version", Answer::InstallLatest, true, false},
        {"open the product", Answer::OpenProduct, false, true},
        {"closed", Answer::Closed, false, false},
        {"installing anew", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        const fs::path earlier = f.machine.root() / "earlier";
        RegisterEarlier(earlier);
        // The sample product, noting where it was started.
        fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), earlier / "Tovaclip.exe");
        // The environment variable selects that behaviour in the sample product.
        ScopedEnvironment product("TOVACLIP_SAMPLE_PRODUCT_SCENARIO", "notefolder");
        if (c.answer)
            f.view.earlierAnswers.push_back(*c.answer);
        // m_InsNew is set exactly for the case with no answer, where no question may be asked.
        PublishAdjustedSettings([&](InstallerConfig& settings) { settings.m_InsNew = !c.answer; });
        f.session.Init();
        EXPECT_EQ(f.view.earlierQuestions, c.answer ? 1 : 0) << c.name;
        EXPECT_EQ(f.session.InstallStarted(), c.installs) << c.name;
        // Every outcome that does not install closes the window, opening the product included.
        EXPECT_EQ(f.view.closes, c.installs ? 0 : 1) << c.name;
        if (c.installs) {
            EXPECT_EQ(f.session.PostInstall().InstallDir, earlier.wstring()) << c.name;
        }
        if (c.opensProduct) {
            // Compared normalised, as the session may spell the executable's path differently from
            // the test.
            EXPECT_EQ(fs::path(f.session.PostInstall().ProductExecutable).lexically_normal(),
                      (earlier / "Tovaclip.exe").lexically_normal());
            // The product starts apart from the session, so the test polls until its note appears.
            ASSERT_TRUE(
                TestSupport::WaitUntil([&] { return !TestSupport::ReadFile(earlier / "started").empty(); }));
            const std::string started = TestSupport::ReadFile(earlier / "started");
            // The note ends in a newline; dropping that last byte leaves the UTF-8 folder, which
            // must be the same directory as earlier.
            ASSERT_TRUE(started.ends_with("\n")) << started;
            EXPECT_TRUE(fs::equivalent(fs::path(std::u8string(started.begin(), started.end() - 1)), earlier))
                << started;
            // Ends the started product so it does not run on into the next case.
            EndProcess(RunningFrom(earlier / "Tovaclip.exe"));
        } else {
            // Without opening the product, no note is ever written.
            EXPECT_FALSE(fs::exists(earlier / "started")) << c.name;
        }
    }

    // The product running: the user is told, and the installer closes without asking.
    SessionFixture f;
    RegisterEarlier(f.machine.root() / "earlier");
    RunningProgram product("Tovaclip.exe");
    ASSERT_TRUE(product.found());
    // No question is asked although an earlier installation is registered, so the running-product
    // check comes first in Init.
    f.session.Init();
    EXPECT_EQ(f.view.earlierQuestions, 0);
    EXPECT_EQ(f.view.messages, std::vector<std::wstring>{kProductRunning});
    EXPECT_EQ(f.view.closes, 1);
    EXPECT_FALSE(f.session.InstallStarted());
}

TEST(InstallSession, AfterADownloadFailureLaterClosesOnlyWhenAnEarlierInstallationExists) {
    using Answer = InstallView::DownloadFailedAnswer;
    struct Case {
        Answer answer;
        bool earlier;
        int closes;
    } cases[] = {{Answer::Later, false, 0}, {Answer::Later, true, 1}, {Answer::Closed, true, 0}};
    for (const Case& c : cases) {
        SessionFixture f;
        if (c.earlier)
            RegisterEarlier(f.machine.root() / "earlier");
        // The answer is given through a function, called when the question is asked.
        f.view.failureAnswers.push_back([&] { return c.answer; });
        f.session.Prepare();
        // A download failure with value 7.0 asks the download-failed question once.
        f.session.OnInstallEvent(DL_CODE_FAIL, 7.0, L"refused");
        EXPECT_EQ(f.view.failureQuestions, 1);
        // Later with an earlier installation closes; Closed leaves the window open even then.
        EXPECT_EQ(f.view.closes, c.closes) << static_cast<int>(c.answer) << c.earlier;
        EXPECT_EQ(f.view.pages.back(), InstallPage::Welcome);
        EXPECT_EQ(f.view.attempts, std::vector<bool>{false});
        EXPECT_FALSE(f.session.InstallStarted()) << "no new attempt";
    }
}

// A failure whose cause the user can act on is named in place of the poor-network text.
TEST(InstallSession, ADownloadFailureWithACauseTheUserCanActOnNamesIt) {
    struct Case {
        const wchar_t* failure;
        std::wstring cause;
    } cases[] = {
        {kTextLibCurl, L""},
        {kTextProxyRefused, L"代理服务器拒绝了连接，请检查代理设置"},
        {kTextProxyUnreachable, L"无法连接到代理服务器，请检查代理设置"},
        {kTextPathBlocked, L"安装包的保存位置被同名文件夹占用，请删除后重试"},
        {kTextBadAddress, L"下载地址无效，请检查下载地址设置"},
        {kTextRedirectRefused, L"下载地址跳转过多或跳转到不安全的地址，请检查下载地址设置"},
        {kTextFolderDenied, L"无法在临时文件夹中保存安装包，请检查临时文件夹的权限后重试"},
    };
    // Each failure text maps to the cause passed with the failure question; the curl failure maps
    // to an empty cause.
    for (const Case& c : cases) {
        SessionFixture f;
        f.session.Prepare();
        f.session.OnInstallEvent(DL_CODE_FAIL, 7.0, c.failure);
        EXPECT_EQ(f.view.failureCauses, std::vector<std::wstring>{c.cause});
    }
}

// The download fails once; "retry" repeats the attempt from the page it began on, with the same
// choices, and the package then installs with them.
TEST(InstallSession, RetryAfterADownloadFailureRepeatsTheAttemptFromItsPage) {
    // The sample package echoes its command-line arguments back as message lines, which the view
    // records.
    ScopedEnvironment scenario("TOVACLIP_SAMPLE_SCENARIO", "echoargs");
    for (bool custom : {false, true}) {
        SessionFixture f;
        // The server's first answer for setup.exe is a 404, set next.
        PackageServer package;
        package.server.setFault("/setup.exe", "status=404");
        // The answer clears the fault before choosing Retry, so the repeated download succeeds.
        f.view.failureAnswers.push_back([&] {
            package.server.setFault("/setup.exe", "");
            return InstallView::DownloadFailedAnswer::Retry;
        });
        f.session.Prepare();
        const fs::path chosen = f.machine.root() / "chosen";
        // The default target; a custom folder gains a subfolder of the product's name below.
        std::wstring directory = f.session.DefaultDirectory();
        if (custom) {
            f.session.OpenCustomPage();
            // The first flag becomes -dsc and the second -ssc, as the echoed arguments below show.
            f.session.InstallCustom(chosen.wstring(), false, true);
            directory = (chosen / "Tovaclip").wstring();
        } else {
            f.session.InstallDefault();
        }
        // Posted work runs until the attempt reports its end.
        ASSERT_TRUE(f.posted.RunUntil([&] { return !f.view.attempts.empty(); })) << custom;
        const InstallPage first = custom ? InstallPage::Custom : InstallPage::Welcome;
        // Progress for the failed download, back to the starting page, Progress for the retry,
        // then Finished.
        std::vector<InstallPage> pages = {InstallPage::Progress, first, InstallPage::Progress,
                                          InstallPage::Finished};
        if (custom)
            pages.insert(pages.begin(), InstallPage::Custom); // the custom page opened
        EXPECT_EQ(f.view.pages, pages) << custom;
        EXPECT_EQ(f.view.failureQuestions, 1) << custom;
        // A single, successful end: the failed first download does not end the attempt.
        EXPECT_EQ(f.view.attempts, std::vector<bool>{true}) << custom;
        // The package saw the choices of the first attempt.
        for (const std::wstring& argument :
             {std::wstring(L"-dsc=") + (custom ? L"false" : L"true"), std::wstring(L"-ssc=true")})
            EXPECT_TRUE(f.view.HasMessage(L"消息|" + argument))
                << custom << " " << fs::path(argument).string();
        // The directory in the installer's own spelling of it (separators may differ).
        const std::wstring switchPrefix = L"消息|/D=";
        // The /D= switch's text is compared normalised against the expected directory.
        EXPECT_TRUE(std::ranges::any_of(f.view.messages, [&](const std::wstring& message) {
            return message.starts_with(switchPrefix) &&
                   fs::path(message.substr(switchPrefix.size())).lexically_normal() ==
                       fs::path(directory).lexically_normal();
        })) << custom;
        // The package really installed into that directory.
        EXPECT_TRUE(fs::exists(fs::path(directory) / "Tovaclip.exe")) << custom;
    }
}

TEST(InstallSession, SuccessSetsTheFinishedWindowsTimersAndStartsTheProductWhenAsked) {
    struct Case {
        const char* scenario;
        std::vector<std::pair<ViewTimer, uint32_t>> timers;
        bool productStarted;
    } cases[] = {
        // The package's usual answer: to the front after 3 s, never closed by itself, started by the user.
        {"", {{ViewTimer::BringToFront, 3000}}, false},
        {"autostart,topshow=150,finishclose=900",
         {{ViewTimer::BringToFront, 150}, {ViewTimer::SelfClose, 900}},
         true},
    };
    for (const Case& c : cases) {
        // An empty scenario gives the package's usual run; the other starts the product and names
        // its own delays.
        ScopedEnvironment scenario("TOVACLIP_SAMPLE_SCENARIO", c.scenario);
        SessionFixture f;
        PackageServer package;
        f.session.Prepare();
        f.session.InstallDefault();
        ASSERT_TRUE(f.posted.RunUntil([&] { return !f.view.attempts.empty(); })) << c.scenario;
        EXPECT_EQ(f.view.attempts, std::vector<bool>{true}) << c.scenario;
        // BringToFront takes topshow's 150 in place of 3000, and SelfClose appears only when
        // finishclose names a delay.
        EXPECT_EQ(f.view.timers, c.timers) << c.scenario;
        // Only the product this session installed counts (and is ended): others may run one too.
        const fs::path executable = f.session.PostInstall().ProductExecutable;
        // RunningFrom gives a nonzero id only for a process started from this session's
        // executable.
        const uint32_t product = RunningFrom(executable);
        EXPECT_EQ(product != 0, c.productStarted) << c.scenario;
        // Ends the started product before the next case.
        EndProcess(product);
    }
}

namespace {

// An earlier installation registered in `directory`, with the sample uninstaller.
void RegisterEarlierWithUninstaller(const fs::path& directory) {
    RegisterEarlier(directory);
    // The sample package copied as uninst.ep serves as the earlier installation's uninstaller.
    fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), directory / "uninst.ep");
}

} // namespace

// The update's uninstall fails after the download: the user is told why, the attempt ends on the page
// it began on, and the installer closes, as there is an earlier installation to keep using.
TEST(InstallSession, AFailedUninstallEndsTheAttemptAndClosesTheWindow) {
    const std::wstring untrusted = L"温馨提示|旧版本的卸载程序可被其他用户修改，为安全起见未运行";
    struct Case {
        const char* name;
        const char* scenario;
        bool openToAll;
        std::wstring message;
    } cases[] = {
        {"the uninstaller fails", "fail", false, kProductRunning},
        {"others could change the uninstaller", "", true, untrusted},
    };
    for (const Case& c : cases) {
        // The second case sets no scenario, so its refusal comes from the open permissions alone.
        ScopedEnvironment scenario("TOVACLIP_SAMPLE_UNINSTALL_SCENARIO", c.scenario);
        SessionFixture f;
        PackageServer package;
        const fs::path earlier = f.machine.root() / "earlier";
        RegisterEarlierWithUninstaller(earlier);
        // Loosening the folder's permissions makes the session decline to run the uninstaller.
        if (c.openToAll)
            OpenToEveryone(earlier);
        f.view.earlierAnswers.push_back(InstallView::EarlierInstallAnswer::InstallLatest);
        f.session.Init();
        ASSERT_TRUE(f.posted.RunUntil([&] { return !f.view.attempts.empty(); })) << c.name;
        // Both cases end unsuccessfully with one message, back on the welcome page, with one
        // close.
        EXPECT_EQ(f.view.attempts, std::vector<bool>{false}) << c.name;
        EXPECT_EQ(f.view.messages, std::vector<std::wstring>{c.message}) << c.name;
        EXPECT_EQ(f.view.pages.back(), InstallPage::Welcome) << c.name;
        EXPECT_EQ(f.view.closes, 1) << c.name;
        // The uninstaller file remains in both cases.
        EXPECT_TRUE(fs::exists(earlier / "uninst.ep")) << c.name;
    }
}

// The window closes while the uninstaller still runs, or while the network check is about to
// answer: the session waits for both, and what they post is never run on a session that is gone.
TEST(InstallSession, EndingTheSessionWaitsForItsWorkers) {
    for (bool checksNetwork : {false, true}) {
        // Set for both runs; only the run without a network check reaches the uninstaller.
        ScopedEnvironment scenario("TOVACLIP_SAMPLE_UNINSTALL_SCENARIO", "linger");
        SessionMachine machine;
        PackageServer package;
        PostedWork posted;
        RecordingView view;
        // Built by hand so the test can destroy it mid-attempt; posting only queues work, and
        // every folder reports 64 GiB free.
        auto session = std::make_unique<CInstallSession>(
            view, [&](std::function<void()> work) { posted.Add(std::move(work)); },
            [](const std::wstring&) { return 64 * kGiB; });
        const fs::path earlier = machine.root() / "earlier";
        RegisterEarlierWithUninstaller(earlier);
        if (checksNetwork) {
            // With the check on, StartInstall leaves the check's thread working when the session
            // is reset.
            PublishAdjustedSettings([](InstallerConfig& settings) { settings.m_IsCheckNet = true; });
            session->Prepare();
            session->StartInstall((machine.root() / "target").wstring(), true, true);
        } else {
            // The lingering uninstaller has said it failed and runs on for a while.
            view.earlierAnswers.push_back(InstallView::EarlierInstallAnswer::InstallLatest);
            session->Init();
            // The window closes once the uninstaller has reported failure, while it still runs.
            ASSERT_TRUE(posted.RunUntil([&] { return view.closes == 1; }));
        }
        // Destroying the session must wait for the check thread or the uninstaller.
        session.reset();
        if (checksNetwork) {
            EXPECT_FALSE(posted.empty()) << "the check's answer was posted before the session ended";
        } else {
            EXPECT_TRUE(fs::exists(earlier / "uninstaller-ended")) << "the uninstaller ended first";
        }
    }
}
