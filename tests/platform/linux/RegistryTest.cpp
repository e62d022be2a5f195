/*
 * Tests the per-user registry emulation: each test points XDG_CONFIG_HOME at a fresh temporary
 * folder, opens keys with RegistryKey::OpenCurrentUser, and checks both the results and the files
 * left on disk. Backslash-separated key paths become nested folders below
 * registry/HKEY_CURRENT_USER, and a key's string values live in its values.ini under a [values]
 * section. The tests pin down case-insensitive key and value names, exact round-tripping of
 * awkward text, refusal of malformed paths and of values with newlines, and how an open key
 * behaves once its folder is deleted.
 */
#include "platform/Registry.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Platform;

namespace {

// Every test gets its own registry.
class RegistryTest : public testing::Test {
protected:
    std::filesystem::path hive() const { return m_Config.path() / "registry" / "HKEY_CURRENT_USER"; }

    TestSupport::TempDir m_Config;
    // Declared after m_Config because it is built from m_Config's path; members are destroyed in
    // reverse order, so the variable is restored before the folder is removed.
    ScopedEnvironment m_Environment{"XDG_CONFIG_HOME", m_Config.path().string()};
};

constexpr wchar_t kKey[] = L"Software\\QuXinSoft\\Tovaclip";

} // namespace

TEST_F(RegistryTest, MissingKeyOpensOnlyWithCreate) {
    // Without create, a missing key yields nothing and leaves no trace on disk, not even the
    // registry folder.
    EXPECT_FALSE(RegistryKey::OpenCurrentUser(kKey, false));
    EXPECT_FALSE(std::filesystem::exists(m_Config.path() / "registry"));

    auto key = RegistryKey::OpenCurrentUser(kKey, true);
    ASSERT_TRUE(key);
    EXPECT_TRUE(std::filesystem::is_directory(hive() / "Software" / "QuXinSoft" / "Tovaclip"));
    EXPECT_EQ(key->GetString(L"InstallDir"), std::nullopt);

    ASSERT_TRUE(key->SetString(L"InstallDir", L"/opt/Tovaclip"));
    EXPECT_EQ(TestSupport::ReadFile(hive() / "Software" / "QuXinSoft" / "Tovaclip" / "values.ini"),
              "[values]\nInstallDir=/opt/Tovaclip\n");
    // The intermediate Software\QuXinSoft folder made on the way counts as a key that opens
    // without create.
    EXPECT_TRUE(RegistryKey::OpenCurrentUser(L"Software\\QuXinSoft", false));
}

TEST_F(RegistryTest, ValuesSurviveReopening) {
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"Chinese", L"简体中文 安装"},
        {L"Blanks", L"  padded\t"},
        {L"Quotes", L"\"quoted\""},
        {L"Single", L"'x'"},
        {L"Empty", L""},
        {L"Equals", L"a=b; #c"},
        {L"Long", std::wstring(40000, L'x')},
    };
    {
        auto key = RegistryKey::OpenCurrentUser(kKey, true);
        ASSERT_TRUE(key);
        // This is written under a lowercase name first. Setting Chinese below must replace it
        // because value names ignore case, and the file check further down confirms the old text
        // is gone.
        ASSERT_TRUE(key->SetString(L"chinese", L"旧值"));
        for (const auto& [name, value] : values)
            ASSERT_TRUE(key->SetString(name, value)) << name;
    }
    // A fresh key opened without create, so every value is read back from values.ini rather than
    // from the first object.
    auto key = RegistryKey::OpenCurrentUser(kKey, false);
    ASSERT_TRUE(key);
    for (const auto& [name, value] : values)
        EXPECT_EQ(key->GetString(name), value) << name;
    EXPECT_EQ(
        TestSupport::ReadFile(hive() / "Software" / "QuXinSoft" / "Tovaclip" / "values.ini").find("旧值"),
        std::string::npos);
    EXPECT_EQ(key->GetString(L"Missing"), std::nullopt);
    // A value spanning lines is refused rather than stored.
    EXPECT_FALSE(key->SetString(L"Lines", L"one\ntwo"));
}

TEST_F(RegistryTest, RemovedValuesAreGoneAndTheOthersStay) {
    auto key = RegistryKey::OpenCurrentUser(kKey, true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetString(L"InstallPath", L"/opt/Tovaclip"));
    ASSERT_TRUE(key->SetString(L"UnInstallEp", L"/opt/Tovaclip/uninst.ep"));
    // Removal matches the value name regardless of case.
    EXPECT_TRUE(key->RemoveValue(L"installpath"));
    EXPECT_TRUE(key->RemoveValue(L"InstallPath")) << "a value that is not there is removed as well";
    EXPECT_EQ(key->GetString(L"InstallPath"), std::nullopt);
    EXPECT_EQ(key->GetString(L"UnInstallEp"), L"/opt/Tovaclip/uninst.ep");
    EXPECT_EQ(TestSupport::ReadFile(hive() / "Software" / "QuXinSoft" / "Tovaclip" / "values.ini"),
              "[values]\nUnInstallEp=/opt/Tovaclip/uninst.ep\n");
}

TEST_F(RegistryTest, KeyNamesIgnoreCase) {
    auto written = RegistryKey::OpenCurrentUser(kKey, true);
    ASSERT_TRUE(written && written->SetString(L"Version", L"1.7.9"));

    auto other = RegistryKey::OpenCurrentUser(L"SOFTWARE\\quxinsoft\\TOVACLIP", true);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetString(L"version"), L"1.7.9");
    // The differently cased path reuses the existing Software folder, so the hive still holds
    // exactly one entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(hive()), {}), 1);
}

TEST_F(RegistryTest, RefusesMalformedKeyPaths) {
    const wchar_t* paths[] = {L"",          L"\\Software",   L"Software\\",  L"Software\\\\X",
                              L".",         L"Software\\..", L"..\\..\\etc", L"Software\\.\\X",
                              L"Software/X"};
    for (const wchar_t* path : paths)
        EXPECT_FALSE(RegistryKey::OpenCurrentUser(path, true)) << path;
    EXPECT_FALSE(std::filesystem::exists(hive() / "Software"));
}

TEST_F(RegistryTest, DeletedKeyReadsAsMissing) {
    auto key = RegistryKey::OpenCurrentUser(kKey, true);
    ASSERT_TRUE(key && key->SetString(L"Version", L"1"));
    // Deleting the folders under an open key makes it read as missing, and writing through it does
    // not recreate them.
    std::filesystem::remove_all(hive() / "Software");
    EXPECT_EQ(key->GetString(L"Version"), std::nullopt);
    EXPECT_FALSE(key->SetString(L"Version", L"2"));
}
