#include "platform/FolderPicker.h"
#include "platform/linux/FolderPortal.h"
#include "tests/support/FakePortal.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sys/stat.h>

namespace {

// A dialog program of the desktop, played by a script on PATH.
void WriteDialog(const std::filesystem::path& folder, const std::string& name, const std::string& body) {
    const std::filesystem::path program = folder / name;
    TestSupport::WriteFile(program, "#!/bin/sh\n" + body + "\n");
    chmod(program.c_str(), 0755);
}

// Starts a picker and hands out its answer when it comes.
class Picking {
public:
    explicit Picking(const std::string& parentWindow = {})
        : m_Picker(L"选择一个文件夹", parentWindow,
                   [this](std::optional<std::wstring> folder) { m_Answer.set_value(std::move(folder)); }) {}

    // The answer; a test that gets none within the deadline fails.
    std::optional<std::wstring> Answer() {
        std::future<std::optional<std::wstring>> answer = m_Answer.get_future();
        if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the picker did not answer";
            return std::nullopt;
        }
        return answer.get();
    }

private:
    std::promise<std::optional<std::wstring>> m_Answer;
    Platform::FolderPicker m_Picker; // destroyed first: its thread ends before the promise goes
};

} // namespace

TEST(FolderPicker, WithoutAPortalTakesTheFirstDialogThereIsAndItsAnswer) {
    struct Case {
        const char* zenity;  // script body, or null for no zenity
        const char* kdialog; // script body, or null for no kdialog
        std::optional<std::wstring> expected;
    } cases[] = {
        {"echo \"/home/用户/My Folder\"", "echo /elsewhere", L"/home/用户/My Folder"},
        {"exit 1", "echo /elsewhere", std::nullopt}, // cancelled: the other dialog is not asked
        {nullptr, "echo /from/kdialog", L"/from/kdialog"},
        {"exit 0", nullptr, std::nullopt}, // accepted with nothing chosen
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        TestSupport::TempDir bin;
        if (c.zenity)
            WriteDialog(bin.path(), "zenity", c.zenity);
        if (c.kdialog)
            WriteDialog(bin.path(), "kdialog", c.kdialog);
        // Only the scripts: the machine's own dialogs must not answer, and there is no session bus.
        ScopedEnvironment environment;
        environment.Set("PATH", bin.path().string());
        environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (bin.path() / "no-bus").string());
        Picking picking;
        EXPECT_EQ(picking.Answer(), c.expected)
            << (c.zenity ? c.zenity : "-") << " / " << (c.kdialog ? c.kdialog : "-");
    }
}

TEST(FolderPicker, DestroyingThePickerEndsTheDialogStillOpen) {
    TestSupport::TempDir bin;
    WriteDialog(bin.path(), "zenity", "exec sleep 60");
    ScopedEnvironment environment;
    environment.Set("PATH", bin.path().string() + ":/usr/bin:/bin");
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (bin.path() / "no-bus").string());
    std::optional<std::wstring> answer = L"unchanged";
    {
        Platform::FolderPicker picker(L"选择一个文件夹", {},
                                      [&](std::optional<std::wstring> folder) { answer = folder; });
    }
    EXPECT_EQ(answer, std::nullopt);
}

TEST(FolderPicker, ThePortalIsAskedFirstForADirectoryOverItsOwner) {
    TestSupport::FakePortal portal;
    TestSupport::TempDir bin;
    WriteDialog(bin.path(), "zenity", "echo /from/zenity");
    ScopedEnvironment environment;
    environment.Set("PATH", bin.path().string());
    const struct {
        const char* answer;
        std::optional<std::wstring> expected;
    } cases[] = {
        {"file:///home/%E7%94%A8%E6%88%B7/My%20Folder", L"/home/用户/My Folder"},
        {"cancel", std::nullopt}, // the user closed the portal's dialog: zenity is not asked
        {"https://example.com/folder", std::nullopt},
    };
    for (const auto& c : cases) {
        Picking picking("x11:4a00007");
        std::string request;
        ASSERT_TRUE(portal.NextRequest(request));
        EXPECT_EQ(request, "x11:4a00007\t选择一个文件夹\t1");
        portal.Answer(c.answer);
        EXPECT_EQ(picking.Answer(), c.expected) << c.answer;
    }
}

TEST(FolderPortal, LocalPathsOfUris) {
    const struct {
        const char* uri;
        const char* path;
    } cases[] = {
        {"file:///tmp/a%20b", "/tmp/a b"},
        {"file://localhost/tmp/x", "/tmp/x"},
        {"file:///100%", "/100%"}, // a stray percent stays
        {"file://otherhost/tmp/x", ""},
        {"smb://host/share", ""},
        {"file:", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::LocalPathOfUri(c.uri), c.path) << c.uri;
}
