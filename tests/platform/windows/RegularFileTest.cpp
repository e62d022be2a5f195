// Files in folders others may write: what someone else put at the name is never written through,
// never waited on.
#include "platform/RegularFile.h"
#include "platform/AppendOnlyFile.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

#include "tests/support/TestSupport.h"

#include <windows.h>

// Our own functions, not the system's macros of the same spelling.
#undef GetProfileString
#undef WriteProfileString

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace Platform;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

namespace {

constexpr char kVictimText[] = "[Install]\r\nAppName=the test's own file\r\n";

} // namespace

// A link (where the system lets the test make one), a second name of another file, a device name and
// a folder: every opening refuses them and every writer built on it leaves the victim as it was.
TEST(RegularFile, RefusesLinksDevicesAndFoldersAtTheName) {
    const struct {
        const char* what;
        std::function<bool(const fs::path& name, const fs::path& victim)> plant;
        bool readable;
    } planted[] = {
        // Wine answers that it made such a link but leaves no name the system can see: the case takes
        // part only where the system shows the link as one.
        {"a link to another file",
         [](const fs::path& n, const fs::path& v) {
             const DWORD attributes = CreateSymbolicLinkW(n.c_str(), v.c_str(), 0)
                                          ? GetFileAttributesW(n.c_str())
                                          : INVALID_FILE_ATTRIBUTES;
             return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
         },
         false},
        {"a second name of another file",
         [](const fs::path& n, const fs::path& v) {
             return CreateHardLinkW(n.c_str(), v.c_str(), nullptr) != 0;
         },
         true},
        {"a folder", [](const fs::path& n, const fs::path&) { return fs::create_directory(n); }, false},
    };
    for (const auto& p : planted) {
        TempDir dir;
        const fs::path victim = dir.path() / "victim";
        WriteFile(victim, kVictimText);
        const fs::path name = dir.path() / "set.ini";
        if (!p.plant(name, victim)) {
            std::cout << "skipped, the system cannot make " << p.what << "\n";
            continue;
        }
        for (FileOpening opening :
             {FileOpening::Read, FileOpening::ReadWrite, FileOpening::Append, FileOpening::CreateNew}) {
            if (p.readable && opening == FileOpening::Read)
                continue; // reading another name does no harm
            EXPECT_FALSE(RegularFile(name.wstring(), opening).IsOpen())
                << p.what << " " << static_cast<int>(opening);
        }
        EXPECT_FALSE(AppendOnlyFile(name.wstring()).IsOpen()) << p.what;
        if (!p.readable) {
            EXPECT_FALSE(WriteProfileString(L"Install", L"AppName", L"Tovaclip", name.wstring())) << p.what;
            EXPECT_EQ(GetProfileString(L"Install", L"AppName", L"absent", name.wstring(), 64), L"absent")
                << p.what;
            EXPECT_FALSE(ReplaceFileAtomically(name.wstring(), "x")) << p.what;
        }
        EXPECT_EQ(ReadFile(victim), kVictimText) << p.what;
    }
    // A device's name in a folder reaches the device, never a file.
    TempDir dir;
    for (FileOpening opening : {FileOpening::Read, FileOpening::ReadWrite, FileOpening::Append})
        EXPECT_EQ(RegularFile((dir.path() / "NUL").wstring(), opening).Problem(), FileProblem::NotRegular);
}
