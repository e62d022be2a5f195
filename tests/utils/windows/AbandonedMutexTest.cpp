#include "utils/NamedMutex.h"

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// A holder that ends without releasing leaves the system's mutex abandoned while anyone else still
// has it open (another instance starting at that moment): that counts as free, not as held. The
// death test's child runs this body again up to its statement, so nothing before it may assert.
TEST(NamedMutex, AnAbandonedNameIsFree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::wstring name =
        L"TovaclipTestAbandoned_" + std::to_wstring(std::hash<std::string>()(TOVACLIP_BIN_DIR));
    Utils::NamedMutex probe(name);
    // Keeps the system's object alive across the child's end.
    HANDLE kept = CreateMutexW(nullptr, FALSE, probe.KernelName().c_str());
    EXPECT_EXIT(
        {
            Utils::NamedMutex holder(name);
            holder.Acquire();
            std::_Exit(holder.Held() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ASSERT_NE(kept, nullptr);
    Utils::NamedMutex after(name);
    after.Acquire();
    EXPECT_TRUE(after.Held());
    after.Release();
    CloseHandle(kept);
}
