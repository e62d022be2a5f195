#include "config/InstallerConfig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Settings files are UTF-8 here (Windows reads them in the system's code page).
TEST(InstallerConfig, InvalidUtf8InTheSettingsFileIsReadWithReplacementCharacters) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.path() / "QuxinInstallerConfig.ini", "[Install]\nDownloadUrl=http://h/\xFF\n");
    EXPECT_EQ(InstallerConfig(dir.wide() + L"/TovaclipSetup").m_DownloadUrl, L"http://h/\uFFFD");
}
