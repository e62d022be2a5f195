#include "install/InstallDirectory.h"

#include <gtest/gtest.h>

// Folders on Windows come written with either separator: typed by the user, from the registry, or as
// a package reports them. Names outside the system's ANSI code page count like any other.
TEST(WindowsInstallDirectory, EitherSeparatorNamesTheSameFolder) {
    struct Case {
        std::wstring one, other;
        bool same;
    } cases[] = {
        {L"C:/Apps/Tovaclip", L"C:\\Apps\\Tovaclip\\", true},
        {L"C:/Apps/Tovaclip", L"C:\\Apps\\.\\Tovaclip", true},
        {L"C:/Apps/安装", L"C:\\Apps\\安装\\", true},
        {L"C:/Apps/安装", L"C:/Apps/安裝", false},
        {L"C:/Apps/Tovaclip", L"C:/Apps/Tovaclip2", false},
        {L"C:/Apps/Tovaclip", L"D:/Apps/Tovaclip", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesSameDirectory(c.one, c.other), c.same) << c.one << L" " << c.other;
}

TEST(WindowsInstallDirectory, JoiningAddsNoSecondSeparator) {
    EXPECT_EQ(JoinPath(L"C:\\Apps\\", L"Tovaclip"), L"C:\\Apps\\Tovaclip");
    EXPECT_EQ(JoinPath(L"C:/Apps/", L"Tovaclip"), L"C:/Apps/Tovaclip");
    EXPECT_EQ(JoinPath(L"C:\\Apps", L"Tovaclip"), L"C:\\Apps/Tovaclip");
}
