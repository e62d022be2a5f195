#include "ui/Language.h"

#include "platform/TextCodec.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ApplyLanguageTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

// The language as Linux finds it: the locale variables, and paths in the locale's code page.
using namespace UiLib;

namespace {

const std::wstring kChineseDiskSpace = L"磁碟空間不足";

TEST(DetectLanguageIndex, TheFirstSetLocaleVariableNamesTheLanguage) {
    const struct {
        std::optional<std::string> lcAll, lcMessages, lang;
        int index;
    } cases[] = {
        {{}, {}, "de_DE.UTF-8", 5},
        {{}, {}, "pt_BR.UTF-8", 8},
        {{}, {}, "pt_PT.UTF-8", 0}, // only Brazilian Portuguese has an entry
        {{}, {}, "zh_CN.UTF-8", 0}, // Simplified Chinese has none
        {{}, {}, "zh_TW.UTF-8", 2},
        {{}, {}, "es_MX.UTF-8", 7},
        {{}, {}, "es_US.UTF-8", 0}, // the one Spanish variant the installer does not list
        {{}, {}, "nl_BE.UTF-8", 12},
        {{}, {}, "fr_CA.UTF-8", 0}, // French only as spoken in France
        {{}, {}, "it_IT", 13},
        {{}, {}, "de_DE@euro", 5},
        {{}, {}, "de", 5},
        {{}, {}, "en_GB.UTF-8", 0},
        {{}, {}, "C", 0},
        {{}, {}, "C.UTF-8", 0},
        {{}, {}, {}, 0},
        {"ja_JP.UTF-8", "tr_TR.UTF-8", "de_DE.UTF-8", 9},
        {{}, "ko_KR.UTF-8", "de_DE.UTF-8", 10},
        {"", "", "tr_TR.UTF-8", 4}, // an empty variable counts as unset
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        environment.Assign("LC_ALL", c.lcAll);
        environment.Assign("LC_MESSAGES", c.lcMessages);
        environment.Assign("LANG", c.lang);
        EXPECT_EQ(DetectLanguageIndex(), c.index)
            << c.lcAll.value_or("-") << " " << c.lcMessages.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST_F(ApplyLanguageTest, AnInstallationFolderBeyondAscii) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.active());
    TestSupport::TempDir root;
    const std::filesystem::path installation = root.path() / "安装目录";
    std::filesystem::create_directory(installation);
    TestSupport::WriteFile(installation / "config.ini", "[Install]\nLanguage=zh-TW\n");
    EXPECT_EQ(ApplyLanguageFromInstall(manager, Platform::FromNativeText(installation.string())), 2);
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), kChineseDiskSpace);
}

} // namespace
