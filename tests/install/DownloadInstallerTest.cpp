#include "install/DownloadInstaller.h"

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "platform/TextCodec.h"
#include "utils/ProcessFinder.h"

#include "tests/support/DownloadServer.h"
#include "tests/support/Machine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(DownloadInstaller, RetryAfterAFailedDownloadInAnotherDirectory) {
    TestSupport::TempDir served, first, second;
    fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), served.path() / "setup.exe");
    TestSupport::DownloadServer server(served.path());
    server.setFault("/setup.exe", "status=404");
    std::wstring url = fs::path(server.url("/setup.exe")).wstring();

    ReportRecorder recorder;
    CDownloadInstaller pipeline(recorder.Callback());
    pipeline.Setup(url, L"", L"", first.wide() + L"/Tovaclip", true, true, true, false, L"");
    pipeline.Start();
    ASSERT_TRUE(recorder.WaitForCode(DL_CODE_FAIL));
    EXPECT_FALSE(fs::exists(first.path() / "Tovaclip" / "__Package_Tovaclip.exe"));

    // The user retries into another directory: the package goes there, and is run from there.
    server.setFault("/setup.exe", "");
    pipeline.Setup(url, L"", L"", second.wide() + L"/Tovaclip", true, true, true, false, L"de-DE");
    pipeline.Start();
    ASSERT_TRUE(recorder.WaitForCode(IST_CODE_SUCCESS));
    EXPECT_TRUE(fs::exists(second.path() / "Tovaclip" / "Tovaclip.exe"));
    EXPECT_NE(TestSupport::ReadFile(second.path() / "Tovaclip" / "config.ini").find("Language=de-DE"),
              std::string::npos);
    // The package is removed right after the event has been passed on.
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return !fs::exists(second.path() / "Tovaclip" / "__Package_Tovaclip.exe"); }));
    EXPECT_FALSE(fs::exists(first.path() / "Tovaclip" / "Tovaclip.exe"));
    EXPECT_EQ(recorder.Count(DL_CODE_START), 2);
    EXPECT_EQ(recorder.Count(IST_CODE_START), 1);
}

TEST(DownloadInstaller, InstallingAnewWaitsForTheRunningProductOffTheCallersThread) {
    TestSupport::TempDir served, earlier;
    fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), served.path() / "setup.exe");
    TestSupport::DownloadServer server(served.path());
    // The earlier installation: its uninstaller, and its product running.
    fs::copy_file(TestSupport::BinPath("tovaclip-sample-package"), earlier.path() / "uninst.ep");
    RunningProgram running(Platform::ToUtf8(kProductExecutable));
    ASSERT_TRUE(running.found());

    ScopedSettings settings([](InstallerConfig& own) { own.m_InsNew = true; });
    ReportRecorder recorder;
    {
        CDownloadInstaller pipeline(recorder.Callback());
        pipeline.Setup(fs::path(server.url("/setup.exe")).wstring(), earlier.wide(),
                       earlier.wide() + kPackageJoinSeparator + L"uninst.ep", earlier.wide(), true, true, true,
                       false, L"");
        {
            TestSupport::Deadline deadline("Start while the product runs");
            pipeline.Start();
        }
        // Start returned while the product still runs: it did not wait for it.
        EXPECT_NE(Utils::FindProcessByName(kProductExecutable), 0u);
        EXPECT_FALSE(TestSupport::WaitUntil([&] { return !recorder.Events().empty(); },
                                            std::chrono::milliseconds(300)))
            << "the uninstaller did not wait for the product";

        running.stop();
        EXPECT_TRUE(recorder.WaitForCode(UNIST_CODE_SUCCESS));
        // It uninstalled the earlier installation's folder, named as the package reported it.
        EXPECT_FALSE(fs::exists(earlier.path() / "uninst.ep"));
        EXPECT_TRUE(recorder.WaitForCode(IST_CODE_SUCCESS));
    }
}
