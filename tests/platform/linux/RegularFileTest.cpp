// Files in folders others may write: what someone else put at the name is never written through,
// never waited on.
#include "platform/RegularFile.h"
#include "platform/AppendOnlyFile.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Platform;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

namespace {

constexpr char kVictimText[] = "[Install]\nAppName=the test's own file\n";

// Plants something at `name` in `folder` that is not a regular file of its own; `victim` is a file a
// link may point at. False when the test may not make it (a device needs root).
using Planting = std::function<bool(const fs::path& name, const fs::path& victim)>;

const struct {
    const char* what;
    Planting plant;
} kPlanted[] = {
    {"a link to another file",
     [](const fs::path& n, const fs::path& v) {
         fs::create_symlink(v, n);
         return true;
     }},
    {"a dangling link",
     [](const fs::path& n, const fs::path& v) {
         fs::create_symlink(v.string() + ".none", n);
         return true;
     }},
    {"a second name of another file",
     [](const fs::path& n, const fs::path& v) {
         fs::create_hard_link(v, n);
         return true;
     }},
    {"a pipe", [](const fs::path& n, const fs::path&) { return mkfifo(n.c_str(), 0666) == 0; }},
    {"a device",
     [](const fs::path& n, const fs::path&) { return mknod(n.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    {"a folder", [](const fs::path& n, const fs::path&) { return fs::create_directory(n); }},
};

} // namespace

// Every opening, and every writer and reader built on it, refuses what was planted: the victim stays
// as it was, and nothing waits on a pipe without a writer or reader.
TEST(RegularFile, RefusesLinksPipesDevicesAndFoldersAtTheName) {
    {
        TempDir dir;
        const fs::path made = dir.path() / "made";
        EXPECT_TRUE(RegularFile(made.wstring(), FileOpening::CreateNew).IsOpen());
        EXPECT_EQ(fs::status(made).permissions(), fs::perms(0600)) << "a new file is for this user alone";
    }
    for (const auto& planted : kPlanted) {
        TempDir dir;
        const fs::path victim = dir.path() / "victim";
        WriteFile(victim, kVictimText);
        const fs::path name = dir.path() / "set.ini";
        if (!planted.plant(name, victim)) {
            EXPECT_NE(geteuid(), 0u) << planted.what; // only root may make a device
            continue;
        }
        const bool readable = std::string(planted.what) == "a second name of another file";
        for (FileOpening opening :
             {FileOpening::Read, FileOpening::ReadWrite, FileOpening::Append, FileOpening::CreateNew}) {
            RegularFile file(name.wstring(), opening);
            if (readable && opening == FileOpening::Read) {
                EXPECT_TRUE(file.IsOpen()) << "reading another name does no harm";
                continue;
            }
            EXPECT_FALSE(file.IsOpen()) << planted.what << " " << static_cast<int>(opening);
        }
        AppendOnlyFile append(name.wstring());
        EXPECT_FALSE(append.IsOpen()) << planted.what;
        EXPECT_FALSE(WriteProfileString(L"Install", L"AppName", L"Tovaclip", name.wstring())) << planted.what;
        if (!readable) {
            EXPECT_EQ(GetProfileString(L"Install", L"AppName", L"absent", name.wstring(), 64), L"absent")
                << planted.what;
            EXPECT_FALSE(ReplaceFileAtomically(name.wstring(), "x")) << planted.what;
            WriteFile(dir.path() / "finished", "x");
            EXPECT_FALSE(MoveFileOnto((dir.path() / "finished").wstring(), name.wstring())) << planted.what;
        }
        EXPECT_EQ(ReadFile(victim), kVictimText) << planted.what;
    }
}
