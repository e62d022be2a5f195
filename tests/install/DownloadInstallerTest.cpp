/*
 * Runs the download-and-install pipeline end to end against a local server that serves a sample
 * package. One test fails a download and then retries into another directory. The others install
 * anew over an earlier installation whose product is running, and check that the uninstaller waits
 * off the caller's thread, that a wait limit ends in a running-product failure, and that
 * destroying the pipeline mid-wait starts nothing. The ReportRecorder's events, their order and
 * what stays on disk are what each test checks.
 */
#include "install/DownloadInstaller.h"

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "install/InstallTexts.h"
#include "platform/TextCodec.h"
#include "utils/ProcessFinder.h"

#include "tests/support/DownloadServer.h"
#include "tests/support/Machine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(DownloadInstaller, RetryAfterAFailedDownloadInAnotherDirectory) {
    TestSupport::TempDir served, first, second;
    fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), served.path() / "setup.exe");
    TestSupport::DownloadServer server(served.path());
    // Failing with 404 makes the first download end in DL_CODE_FAIL; clearing the fault lets the
    // retry through.
    server.setFault("/setup.exe", "status=404");
    std::wstring url = fs::path(server.url("/setup.exe")).wstring();

    ReportRecorder recorder;
    CDownloadInstaller pipeline(recorder.Callback());
    pipeline.Setup(url, L"", L"", first.wide() + L"/Tovaclip", true, true, true, false, L"");
    pipeline.Start();
    ASSERT_TRUE(recorder.WaitForCode(DL_CODE_FAIL));
    // The package is kept in the private temporary folder, never in the installation directory.
    const fs::path package = pipeline.PackagePath();
    EXPECT_EQ(package.parent_path().filename(), "~QuXinTemp.92482B06FB471E17");
    EXPECT_FALSE(fs::exists(package));

    // The user retries into another directory: the package installs there.
    server.setFault("/setup.exe", "");
    pipeline.Setup(url, L"", L"", second.wide() + L"/Tovaclip", true, true, true, false, L"de-DE");
    pipeline.Start();
    ASSERT_TRUE(recorder.WaitForCode(IST_CODE_SUCCESS));
    EXPECT_TRUE(fs::exists(second.path() / "Tovaclip" / "Tovaclip.exe"));
    // The language given to the second Setup reaches the installed config.ini.
    EXPECT_NE(TestSupport::ReadFile(second.path() / "Tovaclip" / "config.ini").find("Language=de-DE"),
              std::string::npos);
    // The package is removed right after the event has been passed on.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return !fs::exists(package); }));
    EXPECT_FALSE(fs::exists(second.path() / "Tovaclip" / "__Package_Tovaclip.exe"));
    EXPECT_FALSE(fs::exists(first.path() / "Tovaclip" / "Tovaclip.exe"));
    // Both attempts start a download, but only the second reaches the install.
    EXPECT_EQ(recorder.Count(DL_CODE_START), 2);
    EXPECT_EQ(recorder.Count(IST_CODE_START), 1);
}

namespace {

// An earlier installation whose product runs, and a server offering the new package.
struct RunningEarlierInstallation {
    TestSupport::TempDir served, earlier;
    std::unique_ptr<TestSupport::DownloadServer> server;
    // Started with the product's executable name; each test checks found() before relying on it.
    RunningProgram running{Platform::ToUtf8(kProductExecutable)};

    RunningEarlierInstallation() {
        fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), served.path() / "setup.exe");
        server = std::make_unique<TestSupport::DownloadServer>(served.path());
        // The sample package is copied again as the earlier installation's uninstaller, uninst.ep.
        fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), earlier.path() / "uninst.ep");
    }

    void setUp(CDownloadInstaller& pipeline) {
        // The earlier folder is both the installation to remove and the new target. The
        // uninstaller path is the folder and "uninst.ep" joined by kPackageJoinSeparator.
        pipeline.Setup(fs::path(server->url("/setup.exe")).wstring(), earlier.wide(),
                       earlier.wide() + kPackageJoinSeparator + L"uninst.ep", earlier.wide(), true, true,
                       true, false, L"");
    }
};

} // namespace

TEST(DownloadInstaller, InstallingAnewWaitsForTheRunningProductOffTheCallersThread) {
    RunningEarlierInstallation machine;
    ASSERT_TRUE(machine.running.found());
    ScopedSettings settings([](InstallerConfig& own) { own.m_InsNew = true; });
    ReportRecorder recorder;
    {
        CDownloadInstaller pipeline(recorder.Callback());
        machine.setUp(pipeline);
        {
            // The deadline bounds Start while the product runs, so any waiting must happen on
            // another thread.
            TestSupport::Deadline deadline("Start while the product runs");
            pipeline.Start();
        }
        // The package is fetched while the product runs; its uninstaller waits for it. What the
        // pipeline reported before the product is stopped holds nothing of the uninstaller's.
        ASSERT_TRUE(recorder.WaitForCode(DL_CODE_SUCCESS));
        ASSERT_NE(Utils::FindProcessByName(kProductExecutable), 0u);
        // The first uninstall progress event must come at this index or later, that is, only after
        // the product has been stopped.
        const size_t reportedWhileRunning = recorder.Events().size();
        machine.running.stop();
        ASSERT_TRUE(recorder.WaitForCode(UNIST_CODE_SUCCESS));
        const std::vector<Event> events = recorder.Events();
        const auto firstProgress = std::find_if(events.begin(), events.end(),
                                                [](const Event& e) { return e.code == UNIST_CODE_PROGRESS; });
        EXPECT_GE(firstProgress - events.begin(), static_cast<std::ptrdiff_t>(reportedWhileRunning))
            << "the uninstaller did not wait for the product";
        // It uninstalled the earlier installation's folder, named as the package reported it.
        EXPECT_FALSE(fs::exists(machine.earlier.path() / "uninst.ep"));
        EXPECT_TRUE(recorder.WaitForCode(IST_CODE_SUCCESS));
    }
}

TEST(DownloadInstaller, AProductThatNeverExitsEndsTheWaitAsARunningProduct) {
    RunningEarlierInstallation machine;
    ASSERT_TRUE(machine.running.found());
    ScopedSettings settings([](InstallerConfig& own) { own.m_InsNew = true; });
    ReportRecorder recorder;
    CDownloadInstaller pipeline(recorder.Callback());
    // A zero limit ends the wait at once. The last event is UNIST_CODE_FAIL with 1.0 and
    // kTextProductRunning, nothing is uninstalled or installed, and the package is still removed.
    pipeline.SetProductWaitLimit(std::chrono::milliseconds(0));
    machine.setUp(pipeline);
    pipeline.Start();
    ASSERT_TRUE(recorder.WaitForCode(UNIST_CODE_FAIL));
    EXPECT_EQ(recorder.Events().back(), (Event{UNIST_CODE_FAIL, 1.0, kTextProductRunning}));
    EXPECT_EQ(recorder.Count(UNIST_CODE_PROGRESS), 0);
    EXPECT_EQ(recorder.Count(IST_CODE_START), 0);
    EXPECT_TRUE(fs::exists(machine.earlier.path() / "uninst.ep"));
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return !fs::exists(pipeline.PackagePath()); }));
}

TEST(DownloadInstaller, DestroyedWhileWaitingForTheProductItStartsNothing) {
    RunningEarlierInstallation machine;
    ASSERT_TRUE(machine.running.found());
    ScopedSettings settings([](InstallerConfig& own) { own.m_InsNew = true; });
    ReportRecorder recorder;
    auto pipeline = std::make_unique<CDownloadInstaller>(recorder.Callback());
    machine.setUp(*pipeline);
    pipeline->Start();
    ASSERT_TRUE(recorder.WaitForCode(DL_CODE_SUCCESS));
    {
        TestSupport::Deadline deadline("destroying the pipeline while the product runs");
        // Destroying the pipeline must return within the deadline even though the product never
        // stops.
        pipeline.reset();
    }
    // The product still runs: nothing of the earlier installation was touched, nothing installed.
    EXPECT_NE(Utils::FindProcessByName(kProductExecutable), 0u);
    EXPECT_EQ(recorder.Count(UNIST_CODE_PROGRESS), 0);
    EXPECT_EQ(recorder.Count(IST_CODE_START), 0);
    EXPECT_TRUE(fs::exists(machine.earlier.path() / "uninst.ep"));
}
