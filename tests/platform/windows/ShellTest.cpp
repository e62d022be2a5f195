#include "platform/Shell.h"

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <filesystem>
#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WaitUntil;
using TestSupport::WriteFile;

namespace {

// A command script that writes its working directory into `marker`, renamed into place so that a
// reader never sees it half-written.
void writeReporter(const std::filesystem::path& script, const std::filesystem::path& marker) {
    WriteFile(script, "@echo off\r\ncd > \"" + marker.string() + ".tmp\"\r\nmove \"" + marker.string() +
                          ".tmp\" \"" + marker.string() + "\" > NUL\r\n");
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\\'))
        text.pop_back();
    return text;
}

} // namespace

TEST(ShellTest, StartProgramRunsInItsOwnFolderOrTheOneGiven) {
    TempDir dir;
    TempDir elsewhere;
    const auto marker = dir.path() / "marker";
    writeReporter(dir.path() / "product.cmd", marker);

    struct Case {
        std::wstring workingDirectory;
        std::filesystem::path expected;
    };
    // Either separator: the program's own paths use '/'.
    for (const Case& c : {Case{L"", dir.path()}, Case{elsewhere.wide(), elsewhere.path()},
                          Case{elsewhere.path().generic_wstring(), elsewhere.path()}}) {
        std::filesystem::remove(marker);
        ASSERT_TRUE(StartProgram((dir.path() / "product.cmd").generic_wstring(), c.workingDirectory));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); }));
        EXPECT_TRUE(std::filesystem::equivalent(trimmed(ReadFile(marker)), c.expected)) << ReadFile(marker);
    }
}

TEST(ShellTest, StartProgramReportsWhatCannotStart) {
    TempDir dir;
    EXPECT_FALSE(StartProgram(L"", L""));
    EXPECT_FALSE(StartProgram((dir.path() / "missing.exe").wstring(), L""));
}

// The shell's "open" of a command script runs it: the text reached the shell whole.
TEST(ShellTest, OpenDocumentHandsThePathToTheShell) {
    TempDir dir;
    const auto folder = dir.path() / L"安装 folder";
    std::filesystem::create_directory(folder);
    const auto marker = dir.path() / "marker";
    writeReporter(folder / "open me.cmd", marker);
    OpenDocument((folder / "open me.cmd").generic_wstring());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); }));
}
