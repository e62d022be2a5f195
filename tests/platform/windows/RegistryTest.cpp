#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <windows.h>

using Platform::RegistryKey;

namespace {

// A key of this test program's own under HKEY_CURRENT_USER, removed with everything in it.
class ScratchKey {
public:
    ScratchKey() : m_Path(L"Software\\QuXinSoft\\TovaclipTest" + std::to_wstring(GetCurrentProcessId())) {}
    ~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, m_Path.c_str()); }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;
    const std::wstring& path() const { return m_Path; }

private:
    std::wstring m_Path;
};

} // namespace

TEST(WindowsRegistry, StringValuesLiveInTheCurrentUsersKey) {
    ScratchKey scratch;
    EXPECT_FALSE(RegistryKey::OpenCurrentUser(scratch.path(), false)); // not made without `create`
    std::optional<RegistryKey> key = RegistryKey::OpenCurrentUser(scratch.path() + L"\\Tovaclip", true);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->GetString(L"InstallPath"));

    const std::wstring path = L"C:/Program Files (x86)/Tovaclip 安装 \U0001F600";
    ASSERT_TRUE(key->SetString(L"InstallPath", path));
    ASSERT_TRUE(key->SetString(L"Empty", L""));
    // Another opening sees them, and value names ignore case as the registry's do.
    std::optional<RegistryKey> again = RegistryKey::OpenCurrentUser(scratch.path() + L"\\TOVACLIP", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetString(L"installpath"), path);
    EXPECT_EQ(again->GetString(L"Empty"), L"");

    // What the registry itself holds: a REG_SZ of the whole text.
    wchar_t stored[256] = {};
    DWORD size = sizeof stored;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (scratch.path() + L"\\Tovaclip").c_str(), L"InstallPath",
                           RRF_RT_REG_SZ, nullptr, stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(stored), path);

    // A removed value is gone, the others stay, and removing what is not there succeeds.
    EXPECT_TRUE(key->RemoveValue(L"INSTALLPATH"));
    EXPECT_TRUE(key->RemoveValue(L"InstallPath"));
    EXPECT_FALSE(again->GetString(L"InstallPath"));
    EXPECT_EQ(again->GetString(L"Empty"), L"");
}
