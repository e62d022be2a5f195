// Where the instance lock lives: only in a folder of this user's own, so that another user can neither
// take it first nor keep one user's installers from seeing each other.
#include "utils/NamedMutex.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"
#include "tests/utils/linux/OtherUserProcess.h"
#include "utils/Guid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

// A folder with the given owner and mode.
fs::path folder(const TempDir& root, const std::string& name, uid_t owner, mode_t mode) {
    const fs::path path = root.path() / name;
    fs::create_directory(path);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
    return path;
}

} // namespace

TEST(NamedMutexPlace, OnlyAFolderOfThisUserThatNobodyElseMayWriteHoldsTheLock) {
    const bool root = geteuid() == 0;
    TempDir scratch;
    const fs::path home = folder(scratch, "home", geteuid(), 0755);
    const std::wstring name = L"TovaclipTest_" + Utils::NewGuidText();
    const std::string lockName = "D1A547DB89C0BC61_" + std::string(name.begin(), name.end()) + ".lock";
    const fs::path inHome = home / ("." + lockName);
    const struct {
        const char* what;
        std::optional<std::string> runtime;
        bool needsRoot;
        bool inRuntime; // else in the home folder
    } cases[] = {
        {"no runtime folder", std::nullopt, false, false},
        {"an empty one", "", false, false},
        {"a relative one", "run", false, false},
        {"ours, 0700", folder(scratch, "ours", geteuid(), 0700).string(), false, true},
        {"ours but anyone may write it", folder(scratch, "open", geteuid(), 01777).string(), false, false},
        {"a link to ours",
         [&] {
             fs::create_directory_symlink(scratch.path() / "ours", scratch.path() / "link");
             return (scratch.path() / "link").string();
         }(),
         false, false},
        {"another user's", folder(scratch, "theirs", root ? kOtherUser : geteuid(), 0700).string(), true,
         false},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root)
            continue; // only root can give a folder away
        ScopedEnvironment environment("XDG_RUNTIME_DIR", c.runtime);
        environment.Set("HOME", home.string());
        fs::remove(inHome);
        Utils::NamedMutex mutex(name);
        mutex.Acquire();
        EXPECT_TRUE(mutex.Held()) << c.what;
        const fs::path expected = c.inRuntime ? fs::path(*c.runtime) / lockName : inHome;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(expected))) << c.what;
        EXPECT_EQ(fs::exists(inHome), !c.inRuntime) << c.what;
    }

    // Without a folder of its own there is no lock at all, rather than one in a shared place.
    ScopedEnvironment environment("XDG_RUNTIME_DIR", std::nullopt);
    environment.Set("HOME", folder(scratch, "shared", geteuid(), 01777).string());
    Utils::NamedMutex mutex(name);
    mutex.Acquire();
    EXPECT_FALSE(mutex.Held());
}

// Another user who made the lock file in a folder they may write, and holds it, keeps nobody out.
TEST(NamedMutexPlace, AnotherUsersLockInTheirFolderDoesNotLockUsOut) {
    if (geteuid() != 0)
        GTEST_SKIP() << "holding a lock as another user needs root (runuser)";
    const std::wstring name = L"TovaclipTest_" + Utils::NewGuidText();
    const std::string lockName = "D1A547DB89C0BC61_" + std::string(name.begin(), name.end()) + ".lock";
    std::string theirs = "/tmp/tovaclip-test.XXXXXX";
    ASSERT_NE(mkdtemp(theirs.data()), nullptr);
    ASSERT_EQ(chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
    TempDir home;
    {
        NamedShell holder("TovaLockHolder", NamedShell::kNobody,
                          "exec 9>>'" + theirs + "/" + lockName + "'; flock 9");
        ASSERT_NE(holder.Pid(), 0u);
        ScopedEnvironment environment("XDG_RUNTIME_DIR", theirs);
        environment.Set("HOME", home.path().string());
        Utils::NamedMutex first(name);
        first.Acquire();
        EXPECT_TRUE(first.Held());
        Utils::NamedMutex second(name); // another installer of ours sees the first
        second.Acquire();
        EXPECT_FALSE(second.Held());
    }
    fs::remove_all(theirs);
}
