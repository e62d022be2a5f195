// Faults on our side of a download are named, not taken for a poor network, and end it before any
// request: no retry would mend them.
#include "tests/download/DownloadFixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Each case puts a folder holding a user file where the download writes: the target itself for
// every type, its ".part" file for type 1, and its "_0" and "_1" part files for type 3; every run
// must fail with kTextPathBlocked before a single request and leave the user's file in place.
TEST(DownloadLocalFaults, AFolderWhereTheDownloadWritesIsNamed) {
    struct Case {
        int type;
        const char* suffix; // after the target path: the target itself or one of its part files
    } cases[] = {{1, ""}, {2, ""}, {3, ""}, {1, ".part"}, {3, "_0"}, {3, "_1"}};
    DownloadFixture fixture(2 * kMiB);
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", '" + c.suffix + "'");
        const fs::path folder = fixture.target().string() + c.suffix;
        fs::create_directories(folder);
        TestSupport::WriteFile(folder / "kept", "the user's");
        // Clearing the log lets the empty-log check below see only this case's run.
        fixture.server().reset();
        TypedRun run(c.type, fixture.url(fixture.digestPath()), fixture.targetWide());
        ASSERT_TRUE(run.recorder.WaitForFinal());
        EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
        EXPECT_EQ(run.recorder.Last().text, kTextPathBlocked);
        EXPECT_TRUE(fixture.server().log().empty());
        EXPECT_EQ(TestSupport::ReadFile(folder / "kept"), "the user's");
        // The folder goes before the next case, or a leftover target folder would block a case
        // meant to test a part file.
        fs::remove_all(folder);
    }
}

// Six addresses (empty, no scheme, ftp, file, a scheme without a host, an unclosed IPv6 bracket)
// times three types: each must fail with kTextBadAddress and create no target.
TEST(DownloadLocalFaults, AnAddressThatIsNoWebAddressIsNamed) {
    DownloadFixture fixture(2 * kMiB);
    const std::string port = std::to_string(fixture.server().port());
    const std::string addresses[] = {"",
                                     "127.0.0.1:" + port + fixture.digestPath(),
                                     "ftp://127.0.0.1:" + port + fixture.digestPath(),
                                     "file:///" + fixture.name(),
                                     "http://",
                                     "http://[127.0.0.1" + fixture.digestPath()};
    for (const std::string& address : addresses) {
        for (int type : kTypes) {
            SCOPED_TRACE("'" + address + "', type " + std::to_string(type));
            TypedRun run(type, fs::path(address).wstring(), fixture.targetWide());
            ASSERT_TRUE(run.recorder.WaitForFinal());
            EXPECT_EQ(run.recorder.Codes(), Codes({DL_CODE_START, DL_CODE_FAIL}));
            EXPECT_EQ(run.recorder.Last().text, kTextBadAddress);
            EXPECT_FALSE(fs::exists(fixture.target()));
        }
    }
    // The log is never reset here, so an empty log proves none of the 18 runs reached the server.
    EXPECT_TRUE(fixture.server().log().empty());
}
