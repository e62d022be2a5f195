/*
 * Builds a 0755 folder holding a 0755 script, applies one change per case and checks
 * IsTrustedProgram. Only the unchanged case is trusted. Group or other write on the file, other
 * write on the folder, a symlink, or another owner of file or folder are each refused. Cases
 * needing chown run only as root, and a bare file name with no folder is refused too.
 */
#include "utils/TrustedProgram.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(TrustedProgram, OnlyAProgramNobodyElseCouldHavePutThere) {
    enum class Change {
        None,
        FileOpenToAll,
        FileOpenToGroup,
        FolderOpenToAll,
        Link,
        OtherOwner,
        FolderOfOther
    };
    struct Case {
        const char* name;
        Change change;
        bool trusted;
    } cases[] = {
        {"this user's program in this user's folder", Change::None, true},
        {"a program anyone may write", Change::FileOpenToAll, false},
        {"a program its group may write", Change::FileOpenToGroup, false},
        {"a folder anyone may write", Change::FolderOpenToAll, false},
        {"a link to this user's program", Change::Link, false},
        {"another user's program", Change::OtherOwner, false},
        {"a program in another user's folder", Change::FolderOfOther, false},
    };
    for (const Case& c : cases) {
        // Logged and skipped one by one rather than with GTEST_SKIP, which would end the whole
        // test and drop the remaining cases.
        if ((c.change == Change::OtherOwner || c.change == Change::FolderOfOther) && geteuid() != 0) {
            GTEST_LOG_(INFO) << "skipped (giving files away needs root): " << c.name;
            continue;
        }
        TestSupport::TempDir dir;
        const fs::path folder = dir.path() / "earlier";
        fs::create_directory(folder);
        // Set explicitly so the umask cannot leave group or other write bits that would spoil the
        // trusted case.
        fs::permissions(folder, fs::perms(0755));
        fs::path program = folder / "uninst.ep";
        TestSupport::WriteFile(program, "#!/bin/sh\n");
        fs::permissions(program, fs::perms(0755));
        switch (c.change) {
        case Change::None:
            break;
        case Change::FileOpenToAll:
            // add keeps the existing bits and sets one more, e.g. 0755 becomes 0757.
            fs::permissions(program, fs::perms::others_write, fs::perm_options::add);
            break;
        case Change::FileOpenToGroup:
            fs::permissions(program, fs::perms::group_write, fs::perm_options::add);
            break;
        case Change::FolderOpenToAll:
            fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
            break;
        case Change::Link:
            // The link sits in the same folder and points at the trusted program, so only its
            // being a link can be refused.
            fs::create_symlink(program, folder / "link.ep");
            program = folder / "link.ep";
            break;
        case Change::OtherOwner:
            // chown needs root, which the skip above ensures.
            ASSERT_EQ(chown(program.c_str(), 65534, 65534), 0);
            break;
        case Change::FolderOfOther:
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
            break;
        }
        EXPECT_EQ(Utils::IsTrustedProgram(program.wstring()), c.trusted) << c.name;
    }
    EXPECT_FALSE(Utils::IsTrustedProgram(L"uninst.ep")) << "a path without a folder";
}
