// What this system tells about itself, and where it keeps the installer's temporary folder.
#include "utils/SystemIdentity.h"
#include "utils/Folders.h"
#include "utils/Network.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// TMPDIR must be set in the environment, since its value builds the expected path. A second call
// returns the same folder and keeps what was put in it.
TEST(Folders, TempDirIsCreatedOnceInTheUserTempPath) {
    std::wstring first = Utils::GetTempDir();
    std::wstring expected = fs::path(std::getenv("TMPDIR")).wstring() + L"/~QuXinTemp.92482B06FB471E17/";
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(fs::is_directory(first));
    TestSupport::WriteFile(fs::path(first) / "marker", "x");
    EXPECT_EQ(Utils::GetTempDir(), first);
    EXPECT_TRUE(fs::exists(fs::path(first) / "marker"));
}

namespace {

// The names of the systems the suite runs on, written out. A machine is found by its os-release ID and
// codename, fields the name is not made of.
struct KnownSystem {
    const char* id;
    const char* codename;
    const wchar_t* name;
};
// The release text, e.g. "debian bookworm", is matched against id, a space and codename.
const KnownSystem kKnownSystems[] = {
    {"debian", "bookworm", L"Debian GNU/Linux 12"},
    {"debian", "trixie", L"Debian GNU/Linux 13"},
    {"ubuntu", "jammy", L"Ubuntu 22.04"},
    {"ubuntu", "noble", L"Ubuntu 24.04"},
};

// Machine names of 64-bit and of 32-bit kernels.
const char* const k64BitMachines[] = {"x86_64", "aarch64", "ppc64le", "s390x", "riscv64"};
// Machines in neither list leave Is64BitSystem unchecked.
const char* const k32BitMachines[] = {"i386", "i686", "armv7l", "armv6l"};

// Works on any array; each const char* entry is compared by value with the std::string.
bool Listed(const std::string& name, const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

} // namespace

TEST(SystemFacts, OperatingSystemNameOfThisMachine) {
    std::wstring family, name;
    Utils::GetOsVersionName(family, name);
    EXPECT_EQ(family, L"Linux");

    // tr strips the newline uname prints, so the output is the bare machine name such as x86_64.
    const std::string machine = TestSupport::RunCommand("uname -m | tr -d '\\n'").output;
    ASSERT_FALSE(machine.empty());
    EXPECT_EQ(Utils::MachineName(), fs::path(machine).wstring());
    EXPECT_EQ(Utils::UserAgentSystemPart(), L"X11; " + fs::path(machine).wstring());
    if (Listed(machine, k64BitMachines) || Listed(machine, k32BitMachines)) {
        EXPECT_EQ(Utils::Is64BitSystem(), Listed(machine, k64BitMachines)) << machine;
    }

    // Sources os-release in a shell and prints ID and VERSION_CODENAME joined by a space. An empty
    // codename leaves a trailing space that matches no entry, so the test is skipped.
    const std::string release =
        TestSupport::RunCommand(". /etc/os-release && printf '%s %s' \"$ID\" \"$VERSION_CODENAME\"").output;
    const auto known =
        std::find_if(std::begin(kKnownSystems), std::end(kKnownSystems),
                     [&](const KnownSystem& s) { return release == std::string(s.id) + " " + s.codename; });
    if (known == std::end(kKnownSystems))
        GTEST_SKIP() << "no name written out for \"" << release << "\"";
    EXPECT_EQ(name, known->name);
}

TEST(Network, NoNetworkManagerCountsAsCouldNotAsk) {
    ScopedEnvironment environment;
    // Points the system bus at a socket path that does not exist, so no D-Bus connection can be
    // made and CheckNetwork must report 0.
    environment.Set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    EXPECT_EQ(Utils::CheckNetwork(), 0u);
}
