// What this system tells about itself, and where it keeps the installer's temporary folder.
#include "utils/SystemIdentity.h"
#include "utils/Folders.h"
#include "utils/Network.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace fs = std::filesystem;

TEST(Folders, TempDirIsCreatedOnceInTheUserTempPath) {
    std::wstring first = Utils::GetTempDir();
    std::wstring expected = fs::path(std::getenv("TMPDIR")).wstring() + L"/~QuXinTemp.92482B06FB471E17/";
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(fs::is_directory(first));
    TestSupport::WriteFile(fs::path(first) / "marker", "x");
    EXPECT_EQ(Utils::GetTempDir(), first);
    EXPECT_TRUE(fs::exists(fs::path(first) / "marker"));
}

TEST(SystemFacts, OperatingSystemNameOfThisMachine) {
    std::wstring family, name;
    Utils::GetOsVersionName(family, name);
    EXPECT_EQ(family, L"Linux");
    // This machine has /etc/os-release; its NAME and VERSION_ID make the name.
    auto release = TestSupport::RunCommand(". /etc/os-release && printf '%s %s' \"$NAME\" \"$VERSION_ID\"");
    EXPECT_EQ(name, fs::path(release.output).wstring());
    utsname info{};
    uname(&info);
    EXPECT_EQ(Utils::Is64BitSystem(), std::string(info.machine).find("64") != std::string::npos);
    EXPECT_EQ(Utils::MachineName(), fs::path(info.machine).wstring());
    EXPECT_EQ(Utils::UserAgentSystemPart(), L"X11; " + Utils::MachineName());
}

TEST(Network, NoNetworkManagerCountsAsCouldNotAsk) {
    ScopedEnvironment environment;
    environment.Set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    EXPECT_EQ(Utils::CheckNetwork(), 0u);
}
