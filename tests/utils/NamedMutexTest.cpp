#include "utils/NamedMutex.h"

#include "utils/Guid.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Whether a holder of another thread (another process's stand-in: the system's lock belongs to a
// thread on some systems, to an open file on others) can take `name` now.
bool takenElsewhere(const std::wstring& name) {
    bool held = false;
    std::thread([&] {
        Utils::NamedMutex other(name);
        other.Acquire();
        held = other.Held();
    }).join();
    return held;
}

} // namespace

TEST(NamedMutex, OneHolderAtATimeUntilReleased) {
    // A name of this run's own, so a concurrent run cannot hold it.
    const std::wstring name = L"TovaclipTest_" + Utils::NewGuidText();
    Utils::NamedMutex first(name);
    EXPECT_EQ(first.KernelName(), L"D1A547DB89C0BC61_" + name);
    EXPECT_FALSE(first.Held());

    first.Acquire();
    ASSERT_TRUE(first.Held());
    first.Acquire(); // already held: still one holder
    EXPECT_TRUE(first.Held());
    EXPECT_FALSE(takenElsewhere(name));
    EXPECT_TRUE(takenElsewhere(L"TovaclipTest_" + Utils::NewGuidText())) << "another name is free";

    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(takenElsewhere(name));

    {
        Utils::NamedMutex scoped(name);
        scoped.Acquire();
        ASSERT_TRUE(scoped.Held());
        EXPECT_FALSE(takenElsewhere(name));
    } // the destructor lets go
    EXPECT_TRUE(takenElsewhere(name));
}

// Other processes: the death tests' children run this test's body again up to their own statement,
// so nothing before a statement may assert.
TEST(NamedMutex, AnotherProcessCannotTakeItAndAHolderThatEndsWithoutReleasingLetsGo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The same in the children, and of this build tree's own, so that no other tree's run meets it.
    const std::wstring name = L"TovaclipTest_" + std::to_wstring(std::hash<std::string>()(TOVACLIP_BIN_DIR));
    Utils::NamedMutex held(name);
    held.Acquire();
    const bool heldHere = held.Held();
    EXPECT_EXIT(
        {
            Utils::NamedMutex other(name);
            other.Acquire();
            std::_Exit(other.Held() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << "another process took it";
    held.Release();

    // The child takes it and ends without releasing it, as a crash would.
    EXPECT_EXIT(
        {
            Utils::NamedMutex other(name);
            other.Acquire();
            std::_Exit(other.Held() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    Utils::NamedMutex after(name);
    after.Acquire();
    EXPECT_TRUE(heldHere);
    EXPECT_TRUE(after.Held()) << "the system let go of the ended holder's name";
}
