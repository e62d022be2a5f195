#include "tests/analytics/TrackerFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST_F(TrackerTest, EntryPointStartsTheTrackerWithTheCollectorOfTheCommandLine) {
    const std::string url = refusingUrl("/collect?project=pc&from=option");
    // Without a display the installer stops at its window, after the tracker started. (The Windows
    // program always has its window: its tracker start is seen through its windowed install.)
    ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
    auto run = TestSupport::RunProgram(
        {TestSupport::BinPath("TovaclipSetup"), "-analyticsurl=" + url, "-isenableappanalytics=false"});
    EXPECT_EQ(run.status, 1) << run.output;
    // Options other than the collector are applied after the tracker started: it exists all the same.
    EXPECT_EQ(identity("Base", "URL"), url);
    // The channel is the installer's file name with its extension ("TovaclipSetup.exe" on Windows).
    EXPECT_EQ(identity("UninstallInfo", "AppStore"),
              TestSupport::BinPath("TovaclipSetup").filename().string());
}

} // namespace
