#include "utils/NamedMutex.h"

#include "utils/Guid.h"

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
