// Wine answers these questions with stand-ins (the user is an administrator whose account has guest
// privilege, one session), so what is asserted is what holds on every Windows: the answers agree
// with the system's other roads to the same facts, and unknown accounts are never administrators.
#include "utils/Privileges.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

namespace {

std::wstring thisUser() {
    wchar_t name[257];
    DWORD size = 257;
    return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

} // namespace

TEST(Privileges, AdministratorAgreesWithTheShellsAnswer) {
    EXPECT_EQ(Utils::IsAdministrator(), IsUserAnAdmin() != FALSE);
}

TEST(Privileges, UnknownAccountsAreNoAdministrators) {
    EXPECT_FALSE(Utils::IsAdminAccount(L""));
    EXPECT_FALSE(Utils::IsAdminAccount(L"tovaclip-no-such-user"));
    // This user's own account is known; whether it is an administrator's depends on the machine.
    ASSERT_FALSE(thisUser().empty());
    (void)Utils::IsAdminAccount(thisUser());
}

TEST(Privileges, ConsoleUserIsReadOrTheTextIsLeftAlone) {
    std::wstring name = L"unchanged";
    if (Utils::GetConsoleUserName(name)) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name, L"unchanged");
    } else {
        EXPECT_EQ(name, L"unchanged");
    }
}
