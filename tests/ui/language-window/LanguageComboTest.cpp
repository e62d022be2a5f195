#include "config/InstallerConfig.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedSettings.h"
#include "tests/uilib/LayoutWindow.h"
#include "ui/MainWnd.h"
#include "uilib/controls/ComboUI.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

using LayoutWindow::PumpReady;
using LayoutWindow::PumpUntil;
using namespace UiLib;

namespace {

constexpr std::uint32_t kMainWindowStyle = 0x10CF0000;
constexpr int kGerman = 5;
constexpr int kItalian = 13;

// The main window over a skin whose layout has `languageCombo` and whose "language.json" has texts
// in English, German, Traditional Chinese and Italian. The user's locale is German.
class LanguageComboTest : public testing::Test {
protected:
    void SetUp() override {
        m_Environment.Unset("LC_ALL");
        m_Environment.Unset("LC_MESSAGES");
        m_Environment.Set("LANG", "de_DE.UTF-8");
    }

    void Open() {
        m_Window = std::make_unique<CMainWnd>();
        ASSERT_NE(m_Window->Create(Platform::kNoWindow, L"Tovaclip", kMainWindowStyle, 0, {}),
                  Platform::kNoWindow);
        ASSERT_TRUE(PumpUntil([this] { return Combo()->GetPos().width() > 0; })) << "no first layout";
    }
    CComboUI* Combo() {
        return static_cast<CComboUI*>(
            m_Window->GetManager().FindControl(L"languageCombo")->GetInterface(L"Combo"));
    }
    std::wstring Text(int id) { return m_Window->GetManager().Defaults().GetMultiLanguageString(id); }
    Platform::Point ScreenPoint(int x, int y) {
        return Platform::ClientToScreen(m_Window->GetHWND(), {x, y});
    }
    // The fixed width the window gave a label: its text's width plus its left text padding.
    void ExpectSizedToText(const wchar_t* name) {
        auto* label =
            static_cast<CLabelUI*>(m_Window->GetManager().FindControl(name)->GetInterface(L"Label"));
        const Platform::Font& font = m_Window->GetManager().Defaults().GetFont(label->GetFont());
        EXPECT_EQ(label->GetFixedWidth(),
                  Platform::MeasureText(label->GetText(), font).width + label->GetTextPadding().left)
            << std::string(name, name + std::wcslen(name));
    }

    ScopedEnvironment m_Environment;
    std::unique_ptr<CMainWnd> m_Window;
};

} // namespace

TEST_F(LanguageComboTest, TheLanguageOptionOrTheUsersLocaleChoosesAtStart) {
    const struct {
        int option; // "-language", -1 when not given
        int chosen;
        const wchar_t* lowDiskText;
    } cases[] = {
        {kItalian, kItalian, L"Spazio su disco insufficiente"},
        {-1, kGerman, L"Nicht genügend Speicherplatz"},
        {2, 2, L"磁碟空間不足"},
    };
    for (const auto& c : cases) {
        ScopedSettings settings([&](InstallerConfig& own) { own.m_LanguageIndex = c.option; });
        Open();
        EXPECT_EQ(Combo()->GetCurSel(), c.chosen) << c.option;
        EXPECT_EQ(m_Window->LanguageIndex(), c.chosen);
        EXPECT_EQ(Text(104), c.lowDiskText);
        for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"})
            ExpectSizedToText(name);
        m_Window.reset();
    }
}

TEST_F(LanguageComboTest, ChoosingInTheListReloadsTheTextsAndLaysTheWindowOutAgain) {
    Open();
    ASSERT_EQ(Combo()->GetCurSel(), kGerman);
    auto& display = LayoutWindow::Display();

    // The list opens below the combo; a click on its first line chooses English.
    const Platform::Rect combo = Combo()->GetPos();
    display.click(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    PumpReady();
    ASSERT_TRUE(Combo()->IsDropDownOpen());
    display.movePointer(ScreenPoint(combo.left + 20, combo.bottom + Combo()->GetItemHeight() / 2));
    display.click(ScreenPoint(combo.left + 20, combo.bottom + Combo()->GetItemHeight() / 2));
    PumpReady();
    EXPECT_FALSE(Combo()->IsDropDownOpen());
    EXPECT_EQ(Combo()->GetCurSel(), 0);
    EXPECT_EQ(Combo()->GetText(), L"English");
    EXPECT_EQ(m_Window->LanguageIndex(), 0);
    EXPECT_EQ(Text(104), L"Not enough disk space");
    // The labels are sized to their texts again, and laid out so.
    for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"})
        ExpectSizedToText(name);
    CControlUI* label = m_Window->GetManager().FindControl(L"lbLanguage");
    EXPECT_TRUE(PumpUntil([label] { return label->GetPos().width() == label->GetFixedWidth(); }));

    // From the keyboard: the list takes it while open; Escape closes it without a choice.
    display.click(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    PumpReady();
    ASSERT_TRUE(Combo()->IsDropDownOpen());
    display.tapKey(Platform::Key::kDown);
    display.tapKey(Platform::Key::kDown);
    display.tapKey(Platform::Key::kEscape);
    PumpReady();
    EXPECT_FALSE(Combo()->IsDropDownOpen());
    EXPECT_EQ(Combo()->GetCurSel(), 0);
    display.click(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    PumpReady();
    display.tapKey(Platform::Key::kDown);
    display.tapKey(Platform::Key::kDown);
    display.tapKey(Platform::Key::kReturn);
    PumpReady();
    EXPECT_EQ(Combo()->GetCurSel(), 2);
    EXPECT_EQ(Text(104), L"磁碟空間不足");
    EXPECT_EQ(Text(105), L"立即安裝");

    // The wheel over the closed combo steps through the items, and stops at the ends.
    display.movePointer(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    display.scrollWheel(-120);
    PumpReady();
    EXPECT_EQ(Combo()->GetCurSel(), 3);
    EXPECT_EQ(m_Window->LanguageIndex(), 3);
    for (int i = 0; i < 5; ++i)
        display.scrollWheel(120);
    PumpReady();
    EXPECT_EQ(Combo()->GetCurSel(), 0);
}

TEST_F(LanguageComboTest, APressOutsideTheOpenListClosesItWithoutAChoice) {
    Open();
    const Platform::Rect combo = Combo()->GetPos();
    auto& display = LayoutWindow::Display();
    display.click(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    PumpReady();
    ASSERT_TRUE(Combo()->IsDropDownOpen());
    display.click(ScreenPoint(combo.right + 100, 100));
    PumpReady();
    EXPECT_FALSE(Combo()->IsDropDownOpen());
    EXPECT_EQ(Combo()->GetCurSel(), kGerman);

    // A press on the combo itself closes the open list, and the next one opens it again.
    display.click(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    PumpReady();
    ASSERT_TRUE(Combo()->IsDropDownOpen());
    display.click(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    PumpReady();
    EXPECT_FALSE(Combo()->IsDropDownOpen());
    display.click(ScreenPoint(combo.left + 20, combo.top + combo.height() / 2));
    PumpReady();
    EXPECT_TRUE(Combo()->IsDropDownOpen());
}
