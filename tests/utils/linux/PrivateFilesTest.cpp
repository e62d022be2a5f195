// Folders and files of ours in places other users can write: the temporary path, shared documents.
#include "utils/Executable.h"
#include "utils/Folders.h"
#include "utils/Integrity.h"
#include "utils/Md5Stream.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

// PrivateFolder receives this name as a literal in every call below, while this constant only
// builds the planted path, so both spellings must stay equal.
constexpr char kFolderName[] = "~QuXinTemp.92482B06FB471E17";
// Used as both owner and group by chown and lchown, which succeed only for root, so the cases
// using it are skipped otherwise.
constexpr uid_t kOtherUser = 65534; // nobody

struct Owner {
    uid_t user;
    mode_t mode;
};

// lstat reports a link's own owner and mode, not its target's. The mask keeps the permission,
// setuid, setgid and sticky bits. If lstat fails, the zero-initialised struct gives user 0 and
// mode 0.
Owner ownerOf(const fs::path& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return {info.st_uid, info.st_mode & 07777};
}

// A file of the test's that a planted link points at; it must never change.
class Victim {
public:
    // Each Victim lives in its own TempDir, so a link to it always points outside the folder under
    // test.
    Victim() { TestSupport::WriteFile(path(), "the test's own file\n"); }
    fs::path path() const { return m_Dir.path() / "victim"; }
    // The execute check matters because a copy or MakeExecutable that went through a link would
    // leave the file executable; both give 0755 in the tests below.
    bool untouched() const {
        return TestSupport::ReadFile(path()) == "the test's own file\n" && (ownerOf(path()).mode & 0111) == 0;
    }

private:
    TempDir m_Dir;
};

// Sorted so that two listings of the same folder compare equal whatever order directory_iterator
// yields; it throws if the folder cannot be opened.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// First call creates the folder with no group or other bits. After loosening it to 0755, a second
// call must return the same path and keep its content, so a folder owned by this user is reused
// even when others can read it.
TEST(PrivateFolder, IsMadeForThisUserAloneAndKeptWhenItIsOurs) {
    TempDir parent;
    std::wstring folder = Utils::PrivateFolder(parent.wide(), L"~QuXinTemp.92482B06FB471E17");
    // The returned path carries a trailing slash, which every comparison in this file relies on.
    EXPECT_EQ(folder, parent.wide() + L"/~QuXinTemp.92482B06FB471E17/");
    Owner owner = ownerOf(folder);
    EXPECT_EQ(owner.user, geteuid());
    EXPECT_EQ(owner.mode & 077, 0u) << "nobody else may even look into it";

    // One of ours that others may read but not write is kept as it is.
    fs::permissions(folder, fs::perms(0755));
    TestSupport::WriteFile(fs::path(folder) / "marker", "x");
    EXPECT_EQ(Utils::PrivateFolder(parent.wide(), L"~QuXinTemp.92482B06FB471E17"), folder);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "marker"));
}

// Each case plants something at the folder's name before PrivateFolder runs. The function must
// then choose a fresh sibling, and a program copied into that sibling must neither reach the
// victim nor add entries to the planted folder.
TEST(PrivateFolder, AFolderSomeoneElseCouldHaveMadeIsNeverUsed) {
    struct Case {
        const char* name;
        // Receives the planted path and the victim's path; the planted links point at the victim
        // or at its folder.
        std::function<void(const fs::path& planted, const fs::path& victim)> plant;
        bool needsRoot;
    } cases[] = {
        {"a folder anyone may write, holding a link named like our files",
         [](const fs::path& planted, const fs::path& victim) {
             fs::create_directory(planted);
             fs::permissions(planted, fs::perms(0777));
             // The link carries the name the copy below writes, so a copy into the planted folder
             // would write through to the victim.
             fs::create_symlink(victim, planted / "Tovaclip_un_asa.exe");
         },
         false},
        {"a link to a folder",
         [](const fs::path& planted, const fs::path& victim) {
             // Points at the victim's TempDir, so a copy that followed it would land beside the
             // victim.
             fs::create_directory_symlink(victim.parent_path(), planted);
         },
         false},
        {"a file", [](const fs::path& planted, const fs::path&) { TestSupport::WriteFile(planted, "x"); },
         false},
        {"another user's folder, holding a link",
         [](const fs::path& planted, const fs::path& victim) {
             fs::create_directory(planted);
             fs::create_symlink(victim, planted / "Tovaclip_un_asa.exe");
             // An ASSERT inside the lambda only returns from the lambda, so the loop still goes on
             // to call PrivateFolder for this case.
             ASSERT_EQ(lchown(planted.c_str(), kOtherUser, kOtherUser), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue; // only root can give a folder away
        TempDir parent;
        Victim victim;
        const fs::path planted = parent.path() / kFolderName;
        c.plant(planted, victim.path());
        // Snapshot taken only when the planted entry is a real directory, not a link to one. Only
        // the first and last cases therefore get the listing comparison at the end.
        const auto before =
            fs::is_directory(fs::symlink_status(planted)) ? listing(planted) : std::vector<std::string>{};

        std::wstring folder = Utils::PrivateFolder(parent.wide(), L"~QuXinTemp.92482B06FB471E17");
        const std::string narrow = fs::path(folder).string();
        // The fallback is the requested name plus a dot and six letters or digits, e.g.
        // ~QuXinTemp.92482B06FB471E17.a1B2c3/.
        EXPECT_TRUE(
            std::regex_match(narrow, std::regex(".*/~QuXinTemp\\.92482B06FB471E17\\.[A-Za-z0-9]{6}/")))
            << c.name << ": " << narrow;
        // symlink_status ensures the returned path is itself a directory and not a link to one.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder))) << c.name;
        EXPECT_EQ(ownerOf(folder).user, geteuid()) << c.name;
        EXPECT_EQ(ownerOf(folder).mode & 077, 0u) << c.name;

        // What the pipeline does with the folder: a program copied into it.
        TestSupport::WriteFile(parent.path() / "uninst.ep", "#!/bin/sh\n");
        // Same file name as the planted link, so a result that still led into the planted folder
        // would write to the victim.
        EXPECT_TRUE(Utils::CopyProgram((parent.path() / "uninst.ep").wstring(),
                                       (fs::path(folder) / "Tovaclip_un_asa.exe").wstring()))
            << c.name;
        EXPECT_TRUE(victim.untouched()) << c.name;
        if (fs::is_directory(fs::symlink_status(planted))) {
            EXPECT_EQ(listing(planted), before) << c.name << ": nothing was written into it";
        }
    }
}

// Every case uses its own target name in one shared folder, so the final count is the source plus
// one entry per case that ran.
TEST(CopyProgram, ReplacesALinkInsteadOfWritingThroughItAndLeavesOthersFilesAlone) {
    TempDir dir;
    Victim victim;
    const fs::path source = dir.path() / "program";
    TestSupport::WriteFile(source, "#!/bin/sh\n");
    struct Case {
        const char* name;
        std::function<void(const fs::path& target)> prepare;
        // Expected return of CopyProgram; when false, the target must keep its earlier content.
        bool copied;
        bool needsRoot;
    } cases[] = {
        {"no file yet", [](const fs::path&) {}, true, false},
        {"an earlier copy", [](const fs::path& target) { TestSupport::WriteFile(target, "old"); }, true,
         false},
        {"a link to the test's file",
         [&](const fs::path& target) { fs::create_symlink(victim.path(), target); }, true, false},
        {"another user's file",
         [](const fs::path& target) {
             TestSupport::WriteFile(target, "theirs");
             // Run only as root (see the skip below); an ASSERT failure here returns from the
             // lambda only.
             ASSERT_EQ(chown(target.c_str(), kOtherUser, kOtherUser), 0);
         },
         false, true},
    };
    // Incremented only when a target name is built after the skip, so it counts the cases that
    // ran.
    int index = 0;
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue;
        const fs::path target = dir.path() / ("copy" + std::to_string(index++));
        c.prepare(target);
        EXPECT_EQ(Utils::CopyProgram(source.wstring(), target.wstring()), c.copied) << c.name;
        if (c.copied) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.name;
            EXPECT_EQ(TestSupport::ReadFile(target), "#!/bin/sh\n") << c.name;
            // The full mode is compared: exactly 0755, with no setuid, setgid or sticky bit.
            EXPECT_EQ(ownerOf(target).mode, 0755u) << c.name;
        } else {
            EXPECT_EQ(TestSupport::ReadFile(target), "theirs") << c.name;
        }
        EXPECT_TRUE(victim.untouched()) << c.name;
    }
    // Without root, three cases run, so four entries are expected. Any extra entry would be a
    // temporary file a copy left behind.
    EXPECT_EQ(listing(dir.path()).size(), 1u + index) << "no temporary copy is left behind";
}

// A regular file is given mode 0755, while a link makes MakeExecutable return false and leaves the
// victim without execute bits.
TEST(MakeExecutable, DoesNotFollowALink) {
    TempDir dir;
    Victim victim;
    TestSupport::WriteFile(dir.path() / "setup.exe", "#!/bin/sh\n");
    EXPECT_TRUE(Utils::MakeExecutable((dir.path() / "setup.exe").wstring()));
    EXPECT_EQ(ownerOf(dir.path() / "setup.exe").mode, 0755u);

    fs::create_symlink(victim.path(), dir.path() / "link.exe");
    EXPECT_FALSE(Utils::MakeExecutable((dir.path() / "link.exe").wstring()));
    EXPECT_TRUE(victim.untouched());
}

// The uninstaller and the package lie in the installation folder, which others may write: a pipe or a
// link in their place is refused at once, never waited on and never read through.
TEST(PrivateFiles, ProgramsAndPackagesAreReadOnlyFromRegularFiles) {
    TempDir dir;
    Victim victim;
    const fs::path pipe = dir.path() / "uninst.ep";
    // Nobody ever opens the write end, so any call that opened this fifo for reading would block.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    const fs::path link = dir.path() / "package.exe";
    fs::create_symlink(victim.path(), link);
    for (const fs::path& planted : {pipe, link}) {
        EXPECT_FALSE(Utils::CopyProgram(planted.wstring(), (dir.path() / "copy").wstring())) << planted;
        // An empty digest string stands for failure here.
        EXPECT_EQ(Utils::FileMd5(planted.wstring()), "") << planted;
        Utils::Md5Stream digest;
        EXPECT_FALSE(digest.AddFilePrefix(planted.string(), 1)) << planted;
        EXPECT_FALSE(Utils::MakeExecutable(planted.wstring())) << planted;
    }
    // The copy destination was never created, for either source.
    EXPECT_FALSE(fs::exists(dir.path() / "copy"));
    EXPECT_TRUE(victim.untouched());
}
