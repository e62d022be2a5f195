// Whether an earlier installation's uninstaller may be run: only when nobody else could have put it there.
#include "utils/TrustedProgram.h"

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <aclapi.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sddl.h>

namespace fs = std::filesystem;

namespace {

// Replaces the access list of `path` with the one written in the system's text form.
bool setAccessList(const fs::path& path, const wchar_t* text) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL access = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted);
    const bool set = SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                           nullptr, nullptr, access, nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return set;
}

// Full control for the owner, the system and administrators; reading for everyone.
constexpr wchar_t kOwnersOnly[] = L"D:P(A;;FA;;;OW)(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;WD)";
// The same, and everyone may write.
constexpr wchar_t kOpenToAll[] = L"D:P(A;;FA;;;OW)(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;WD)";

} // namespace

TEST(TrustedProgram, OnlyAProgramNobodyElseCouldHavePutThere) {
    struct Case {
        const char* name;
        const wchar_t* fileAccess;
        const wchar_t* folderAccess;
        bool trusted;
    } cases[] = {
        {"this user's program in this user's folder", kOwnersOnly, kOwnersOnly, true},
        {"a program anyone may write", kOpenToAll, kOwnersOnly, false},
        {"a folder anyone may write", kOwnersOnly, kOpenToAll, false},
    };
    for (const Case& c : cases) {
        TestSupport::TempDir dir;
        const fs::path folder = dir.path() / "earlier";
        fs::create_directory(folder);
        const fs::path program = folder / "uninst.ep";
        TestSupport::WriteFile(program, "MZ");
        ASSERT_TRUE(setAccessList(folder, c.folderAccess)) << c.name;
        ASSERT_TRUE(setAccessList(program, c.fileAccess)) << c.name;
        EXPECT_EQ(Utils::IsTrustedProgram(program.wstring()), c.trusted) << c.name;
        // The test's own folder is removed with everything in it.
        setAccessList(folder, kOwnersOnly);
        setAccessList(program, kOwnersOnly);
    }
    EXPECT_FALSE(Utils::IsTrustedProgram(L"uninst.ep")) << "a path without a folder";
    EXPECT_FALSE(Utils::IsTrustedProgram(L"C:\\no such folder\\uninst.ep"));
}
