/*
 * Tests the language helpers. LocaleNameOf maps an index to a locale name. InterfaceText gives a
 * text by number, with built-in wording as fallback. ApplyLanguage reads language.json from the
 * process's skin folder and stores one language's texts in a window manager's defaults by number,
 * returning the index it used. The fixture points the skin folder at language-skin, whose texts
 * the tests expect for indexes 5 (German), 2 (zh-TW) and 13 (Italian, without 105). Tests needing
 * other files point the folder at a temporary one. ApplyLanguageFromInstall picks the language
 * recorded in an earlier installation's config.ini.
 */
#include "ui/Language.h"

#include "platform/TextCodec.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ApplyLanguageTest.h"
#include "uilib/SkinResources.h"
#include "uilib/WindowManagerUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using namespace UiLib;

namespace {

// Text 104 as the fixture's German and Traditional Chinese entries give it.
const std::wstring kGermanDiskSpace = L"Nicht genügend Speicherplatz";
const std::wstring kChineseDiskSpace = L"磁碟空間不足";

// Indexes 0 to 13 are in the table; -1 and 14 lie outside it and give an empty name.
TEST(LocaleNameOf, TheTablesNamesAndNothingOutsideIt) {
    EXPECT_EQ(LocaleNameOf(0), L"en-US");
    EXPECT_EQ(LocaleNameOf(2), L"zh-TW");
    EXPECT_EQ(LocaleNameOf(8), L"pt-PT");
    EXPECT_EQ(LocaleNameOf(13), L"it-IT");
    EXPECT_EQ(LocaleNameOf(-1), L"");
    EXPECT_EQ(LocaleNameOf(14), L"");
}

TEST(InterfaceText, TheLowDiskWarningIsNeverEmpty) {
    // Without a table, 104 has built-in wording containing the Simplified Chinese text, and 105
    // has none.
    const std::wstring builtIn = InterfaceText(104);
    EXPECT_NE(builtIn.find(L"磁盘空间不足"), std::wstring::npos);
    EXPECT_EQ(InterfaceText(105), L"") << "only the texts the installer shows have its own wording";

    CWindowManagerUI table;
    EXPECT_EQ(InterfaceText(104, &table), builtIn) << "the shipped skin loads no text";
    table.Defaults().AddMultiLanguageString(104, L"");
    // A stored empty text falls back to the built-in wording, so the warning never shows blank.
    EXPECT_EQ(InterfaceText(104, &table), builtIn) << "a language without the text stores it empty";
    table.Defaults().AddMultiLanguageString(104, kGermanDiskSpace);
    table.Defaults().AddMultiLanguageString(105, L"Jetzt installieren");
    EXPECT_EQ(InterfaceText(104, &table), kGermanDiskSpace);
    // A stored text wins over the built-in one, and a number without built-in wording still
    // returns what is stored.
    EXPECT_EQ(InterfaceText(105, &table), L"Jetzt installieren");
}

TEST_F(ApplyLanguageTest, StoresTheChosenLanguagesTextsByNumber) {
    // The returned value is the index used; 5 is the German entry.
    EXPECT_EQ(ApplyLanguage(manager, 5, L""), 5);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), kGermanDiskSpace);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(105), L"Jetzt installieren");

    // The locale name wins over the index; the file's UTF-8 arrives as wide text.
    EXPECT_EQ(ApplyLanguage(manager, 0, L"zh-TW"), 2);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), kChineseDiskSpace);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(105), L"立即安裝");

    // Italian has no text for 105: the number is emptied, not left in Chinese.
    EXPECT_EQ(ApplyLanguage(manager, 13, L""), 13);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), L"Spazio su disco insufficiente");
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(105), L"");
}

TEST_F(ApplyLanguageTest, ASecondLanguageReplacesOnlyTheNumbersItDefines) {
    // Texts are applied number by number: 104 is replaced by the second file, 105 keeps its German
    // text, and 300, which no file defines, stays as the layout set it.
    manager.Defaults().AddMultiLanguageString(300, L"from the layout");
    ASSERT_EQ(ApplyLanguage(manager, 5, L""), 5);

    TestSupport::TempDir other;
    TestSupport::WriteFile(other.path() / "language.json", R"([{"id": 104, "zh-TW": "磁碟空間不足"}])");
    UseSkinFolder(other.path());
    EXPECT_EQ(ApplyLanguage(manager, 2, L""), 2);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), kChineseDiskSpace);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(105), L"Jetzt installieren");
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(300), L"from the layout");
}

TEST_F(ApplyLanguageTest, TheLocaleNameResolvesTheIndex) {
    const struct {
        int index;
        std::wstring localeName;
        int resolved;
    } cases[] = {
        {0, L"zh-TW", 2},   {13, L"en-US", 0}, {4, L"xx-XX", 4},
        {99, L"xx-XX", 99}, {3, L"de-de", 3}, // names are compared exactly
        {99, L"", 0},       {-1, L"", 0},      {13, L"", 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyLanguage(manager, c.index, c.localeName), c.resolved)
            << c.index << " " << std::string(c.localeName.begin(), c.localeName.end());
    }
    // An index outside the table that a name keeps names no language: its texts are empty.
    ASSERT_EQ(ApplyLanguage(manager, 99, L"xx-XX"), 99);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), L"");
}

TEST_F(ApplyLanguageTest, WithoutAReadableFileNothingChanges) {
    TestSupport::TempDir skin;
    UseSkinFolder(skin.path());
    const struct {
        const char* what;
        std::optional<std::string> content;
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"too large", std::string(SkinResources::kMaxFileSize + 1, ' ')},
    };
    for (const auto& c : cases) {
        // Each case starts without the file; remove just returns false when there is none.
        std::filesystem::remove(skin.path() / "language.json");
        if (c.content)
            TestSupport::WriteFile(skin.path() / "language.json", *c.content);
        manager.Defaults().AddMultiLanguageString(104, L"from the layout");
        // Without a readable file the result is 0 even though a name is given, and stored texts
        // stay as they were.
        EXPECT_EQ(ApplyLanguage(manager, 5, L"zh-TW"), 0) << c.what;
        EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), L"from the layout") << c.what;
    }
}

TEST_F(ApplyLanguageTest, AFileThatIsNotJsonResolvesTheIndexWithoutTexts) {
    TestSupport::TempDir skin;
    UseSkinFolder(skin.path());
    TestSupport::WriteFile(skin.path() / "language.json", R"([{"id": 104, "de-DE": "Nicht)");
    manager.Defaults().AddMultiLanguageString(104, L"from the layout");
    // A broken file still resolves the name, de-DE to 5, but stores no text, unlike a missing one,
    // which gives 0.
    EXPECT_EQ(ApplyLanguage(manager, 0, L"de-DE"), 5);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), L"from the layout");
}

TEST_F(ApplyLanguageTest, ElementsWithoutAnIntegerNumberAreSkipped) {
    TestSupport::TempDir skin;
    UseSkinFolder(skin.path());
    // A top-level object is read too: its values are the elements. "b" has a string id, "c" has
    // none, and "d" is no object; "e" has id 106.0, which counts as 106.
    TestSupport::WriteFile(skin.path() / "language.json", R"({"a": {"id": 104, "de-DE": "eins"},
        "b": {"id": "105", "de-DE": "zwei"}, "c": {"de-DE": "drei"}, "d": 7, "e": {"id": 106.0, "de-DE": 6}})");
    EXPECT_EQ(ApplyLanguage(manager, 5, L""), 5);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), L"eins");
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(105), L"");
    // Element "c" without an id is not stored under 0.
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(0), L"");
    manager.Defaults().AddMultiLanguageString(106, L"x");
    EXPECT_EQ(ApplyLanguage(manager, 5, L""), 5);
    // Text 106 went from "x" to empty, so element "e" was applied, and its number-valued text
    // stored as nothing.
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(106), L""); // a number-valued text counts as none
}

TEST_F(ApplyLanguageTest, AnEarlierInstallationsRecordedLanguage) {
    const struct {
        const char* what;
        std::optional<std::string> configIni;
        int index;
        std::wstring text104;
    } cases[] = {
        {"recorded", "[Install]\nLanguage=zh-TW\n", 2, kChineseDiskSpace},
        {"unknown name", "[Install]\nLanguage=xx-XX\n", 0, L"Not enough disk space"},
        {"no key", "[Install]\nPath=/opt\n", 0, L"Not enough disk space"},
        {"no config.ini", std::nullopt, 0, L"Not enough disk space"},
    };
    for (const auto& c : cases) {
        TestSupport::TempDir installation;
        if (c.configIni)
            TestSupport::WriteFile(installation.path() / "config.ini", *c.configIni);
        // Reset each round, so the check sees what this call stored.
        manager.Defaults().AddMultiLanguageString(104, L"from the layout");
        EXPECT_EQ(ApplyLanguageFromInstall(manager, installation.wide()), c.index) << c.what;
        EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), c.text104) << c.what;
    }
}

// An installation folder with a Chinese name is read like any other.

} // namespace
