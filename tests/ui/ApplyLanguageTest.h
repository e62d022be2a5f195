#pragma once

#include "uilib/SkinResources.h"
#include "uilib/WindowManagerUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Other tests of this program point the process's skin folder elsewhere: each test here sets its own
// and puts the previous one back.
class ApplyLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        m_SavedPath = UiLib::SkinResources::Process().ResourcePath();
        UiLib::SkinResources::Process().SetArchiveFile(L"", false);
        UseSkinFolder(std::filesystem::path(TOVACLIP_SOURCE_DIR) / "tests/fixtures/language-skin");
    }
    void TearDown() override { UiLib::SkinResources::Process().SetResourcePath(m_SavedPath); }

    static void UseSkinFolder(const std::filesystem::path& folder) {
        UiLib::SkinResources::Process().SetResourcePath(folder.wstring());
    }

    UiLib::CWindowManagerUI manager;

private:
    std::wstring m_SavedPath;
};
