// The installer's folders in places other users can write (the temporary path).
#include "utils/Folders.h"
#include "utils/HardDiskManager.h"

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <aclapi.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sddl.h>
#include <vector>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

// Passed to PrivateFolder and also used to build the planted path, so both always agree.
constexpr wchar_t kFolderName[] = L"~QuXinTemp.92482B06FB471E17";

// The folder's access list in the system's text form ("D:P(A;OICI;FA;;;S-1-...)..."), empty when it
// cannot be read.
std::wstring accessListOf(const std::wstring& path) {
    // Only the DACL is requested. Both the descriptor and the text are released with LocalFree,
    // which also accepts the null text left when conversion fails.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    wchar_t* text = nullptr;
    std::wstring result;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &text, nullptr))
        result = text;
    LocalFree(text);
    LocalFree(descriptor);
    return result;
}

// This user's id in the system's text form.
std::wstring thisUserSid() {
    // The first GetTokenInformation call only learns the needed size; the second fills the buffer.
    // The result is empty when the token cannot be opened or read.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    wchar_t* text = nullptr;
    std::wstring result;
    if (GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
        result = text;
    LocalFree(text);
    CloseHandle(token);
    return result;
}

// The folder's owner in the system's text form.
std::wstring ownerOf(const fs::path& path) {
    // owner points into descriptor, so it is converted to text before the descriptor is freed.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    wchar_t* text = nullptr;
    std::wstring result;
    if (ConvertSidToStringSidW(owner, &text))
        result = text;
    LocalFree(text);
    LocalFree(descriptor);
    return result;
}

} // namespace

TEST(PrivateFolder, LetsOnlyThisUserTheSystemAndAdministratorsInAndIsKeptWhenOurs) {
    TempDir parent;
    const std::wstring folder = Utils::PrivateFolder(parent.wide(), kFolderName);
    EXPECT_EQ(folder, parent.wide() + L"/" + kFolderName + L"/");
    ASSERT_TRUE(fs::is_directory(folder));
    // Only the owner, the system and administrators are let in; the list is protected, so nothing
    // comes in from the shared parent (Wine keeps no protection mark: it rebuilds the list from the
    // file's mode).
    const std::wstring access = accessListOf(folder);
    // Matches each entry such as (A;OICI;FA;;;SY). Group 1 is allow or deny, and group 2 is the
    // trustee after the empty object-type fields.
    const std::wregex entry(LR"(\((A|D);[^;]*;[^;]*;;;([^)]*)\))");
    size_t granted = 0;
    for (std::wsregex_iterator it(access.begin(), access.end(), entry), end; it != end; ++it) {
        const std::wstring who = (*it)[2];
        if ((*it)[1] == L"A")
            ++granted;
        // Every entry, allow or deny, must name the owner, the system, administrators or this
        // user's SID, and at least one must allow.
        EXPECT_TRUE(who == L"OW" || who == L"SY" || who == L"BA" || who == thisUserSid())
            << fs::path(access).string();
    }
    EXPECT_GT(granted, 0u) << fs::path(access).string();

    TestSupport::WriteFile(fs::path(folder) / "marker", "x");
    // A folder this user already owns is returned again, with its content kept.
    EXPECT_EQ(Utils::PrivateFolder(parent.wide(), kFolderName), folder);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "marker"));
}

TEST(PrivateFolder, AFileInTheWayGivesAFreshFolderBesideIt) {
    TempDir parent;
    // A regular file takes the folder's name, so PrivateFolder must pick a sibling and leave the
    // file as it was.
    TestSupport::WriteFile(parent.path() / kFolderName, "planted");
    const std::wstring folder = Utils::PrivateFolder(parent.wide(), kFolderName);
    ASSERT_FALSE(folder.empty());
    const std::wstring beside = parent.wide() + L"/" + kFolderName + L".";
    // rfind with position 0 is a prefix test: the result must start with the name followed by a
    // dot.
    EXPECT_EQ(folder.rfind(beside, 0), 0u) << fs::path(folder).string();
    EXPECT_EQ(folder.back(), L'/');
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(TestSupport::ReadFile(parent.path() / kFolderName), "planted");
    // An empty parent gives an empty result.
    EXPECT_EQ(Utils::PrivateFolder(L"", kFolderName), L"");
}

TEST(PrivateFolder, AFolderOfAnotherOwnerIsNeverUsed) {
    TempDir parent;
    const fs::path planted = parent.path() / kFolderName;
    fs::create_directory(planted);
    // Owned by the local service account: the system refuses that to programs without the right
    // to take or give ownership.
    PSID service = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-19", &service));
    const DWORD given = SetNamedSecurityInfoW(const_cast<wchar_t*>(planted.c_str()), SE_FILE_OBJECT,
                                              OWNER_SECURITY_INFORMATION, service, nullptr, nullptr, nullptr);
    LocalFree(service);
    // Skips when the call failed or the owner did not change. Checking the owner also covers a
    // system that reports success without applying it.
    if (given != ERROR_SUCCESS || ownerOf(planted) != L"S-1-5-19")
        GTEST_SKIP() << "this system does not let the test give a folder away (" << given << ")";
    const std::wstring folder = Utils::PrivateFolder(parent.wide(), kFolderName);
    ASSERT_FALSE(folder.empty());
    // Only requires a different path; its form is checked in the file-in-the-way test.
    EXPECT_NE(folder, parent.wide() + L"/" + kFolderName + L"/");
}

// Both paths name folders that do not exist yet under the temp dir, written with backslashes and
// with forward slashes. CheckFreeSpace must succeed for each and give consistent sizes.
TEST(HardDiskManager, PathsWithEitherSeparatorReachTheDeepestExistingFolder) {
    TempDir dir;
    for (const std::wstring& path :
         {dir.wide() + L"\\not\\yet\\made", fs::path(dir.wide() + L"/not/yet").generic_wstring()}) {
        Utils::HardDiskManager disk;
        ASSERT_TRUE(disk.CheckFreeSpace(path)) << fs::path(path).string();
        EXPECT_GT(disk.m_TotalBytes, 0u);
        // Bytes available to this user cannot exceed total free bytes, which cannot exceed the
        // disk's size.
        EXPECT_LE(disk.m_FreeBytesAvailable, disk.m_TotalFreeBytes);
        EXPECT_LE(disk.m_TotalFreeBytes, disk.m_TotalBytes);
    }
}
