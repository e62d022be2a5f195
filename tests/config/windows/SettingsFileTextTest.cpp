#include "config/InstallerConfig.h"

#include "platform/TextCodec.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Settings files are read as the system reads profile files: 8-bit text in the system's code page,
// and UTF-16 text when the file starts with its byte-order mark.
TEST(InstallerConfig, TheSettingsFileIsReadInTheSystemsCodePageOrAsUtf16) {
    TestSupport::TempDir dir;
    const auto file = dir.path() / "QuxinInstallerConfig.ini";
    TestSupport::WriteFile(file, "[Install]\r\nDownloadUrl=http://h/\xE9\r\n");
    EXPECT_EQ(InstallerConfig(dir.wide() + L"/TovaclipSetup").m_DownloadUrl,
              L"http://h/" + Platform::DecodeCodePage("\xE9", Platform::kCodePageSystem));

    const std::u16string utf16 = u"\uFEFF[Install]\r\nDownloadUrl=http://h/安装\r\n";
    TestSupport::WriteFile(file, std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2));
    EXPECT_EQ(InstallerConfig(dir.wide() + L"/TovaclipSetup").m_DownloadUrl, L"http://h/安装");
}
