/*
 * Checks the Windows profile-file helpers in a temporary folder: written strings read back, absent
 * entries are reported as absent or replaced by the default, integers are parsed from the text,
 * and keys or values that would break the file are refused.
 */
#include "platform/ProfileFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(WindowsProfileFile, WrittenValuesReadBackAndAbsentOnesAreTold) {
    TestSupport::TempDir dir;
    const std::wstring file = (dir.path() / "set.ini").wstring();
    EXPECT_FALSE(FindProfileString(L"Install", L"AppName", file)); // no file yet

    ASSERT_TRUE(WriteProfileString(L"Install", L"AppName", L"Tovaclip", file));
    ASSERT_TRUE(WriteProfileString(L"Install", L"Empty", L"", file));
    ASSERT_TRUE(WriteProfileString(L"Uninstall", L"IsOverride", L"false", file));
    // Section and key names match regardless of case.
    EXPECT_EQ(FindProfileString(L"install", L"APPNAME", file), L"Tovaclip");
    // An empty value is there; a missing key, or one in another section, is not.
    EXPECT_EQ(FindProfileString(L"Install", L"Empty", file), L"");
    EXPECT_FALSE(FindProfileString(L"Install", L"IsOverride", file));
    EXPECT_EQ(GetProfileString(L"Install", L"Missing", L"en-US", file, 260), L"en-US");
    // A size of 5 holds four characters and the terminating NUL, so only the first four characters
    // of the value come back.
    EXPECT_EQ(GetProfileString(L"Install", L"AppName", L"", file, 5), L"Tova"); // the caller's buffer
    EXPECT_TRUE(TestSupport::ReadFile(dir.path() / "set.ini").find("IsOverride=false") != std::string::npos);
    // The copy each write goes through is gone.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

TEST(WindowsProfileFile, NumbersAndRefusedEntries) {
    TestSupport::TempDir dir;
    const std::wstring file = (dir.path() / "QuxinInstallerConfig.ini").wstring();
    TestSupport::WriteFile(dir.path() / "QuxinInstallerConfig.ini",
                           "[Install]\r\nDownloadType=3 parts\r\nHuge=99999999999\r\n");
    // A value that begins with digits reads as those digits, so "3 parts" gives 3; a number too
    // large for an int gives the default instead.
    EXPECT_EQ(GetProfileInt(L"Install", L"DownloadType", 1, file), 3);
    EXPECT_EQ(GetProfileInt(L"Install", L"Huge", 1, file), 1);
    EXPECT_EQ(GetProfileInt(L"Install", L"Missing", 7, file), 7);
    // A line break in the value or an '=' in the key is refused.
    EXPECT_FALSE(WriteProfileString(L"Install", L"Key", L"two\nlines", file));
    EXPECT_FALSE(WriteProfileString(L"Install", L"a=b", L"x", file));
}
