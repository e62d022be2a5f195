/*
 * Gives the tests their Linux machine: per-user folders under a chosen root, a long-running copy
 * of a system program to find by executable path and then end, facts about administrator rights,
 * and the execute-bit and permission helpers. Processes are found and watched through the
 * `/proc/<pid>/exe` links. The crash sample's exit code follows the shell's rule of 128 plus the
 * signal number.
 */
#include "tests/support/Machine.h"

#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// Creates five folders under root and points HOME, the XDG config and data homes, PROGRAMFILES and
// TMPDIR at them, and unsets APPDATA so no location can come from it.
MachineFolders::MachineFolders(const fs::path& root) {
    for (const char* folder : {"home", "config", "data", "programs", "tmp"})
        fs::create_directories(root / folder);
    m_Environment.Set("HOME", (root / "home").string());
    m_Environment.Set("XDG_CONFIG_HOME", (root / "config").string());
    m_Environment.Set("XDG_DATA_HOME", (root / "data").string());
    m_Environment.Set("PROGRAMFILES", (root / "programs").string());
    m_Environment.Set("TMPDIR", (root / "tmp").string());
    m_Environment.Unset("APPDATA");
}

MachineFolders::~MachineFolders() = default;

// The shell starts the copy in the background for 600 seconds and `echo $!` prints its process id,
// which becomes the result. copy_file throws if program already exists, and stoul throws if the
// output is not a number.
uint32_t StartWaitingCopy(const fs::path& program) {
    fs::copy_file("/bin/sleep", program);
    const std::string command = "'" + program.string() + "' 600 >/dev/null 2>&1 & echo $!";
    return static_cast<uint32_t>(std::stoul(TestSupport::RunCommand(command).output));
}

// Matches the exe link exactly as a path, not by file identity. Entries that cannot be read give
// an empty path, which never equals a non-empty one. Returns 0 when nothing matches or /proc
// cannot be listed.
uint32_t RunningFrom(const fs::path& path) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Skips non-process entries such as "self" or "sys".
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code unreadable;
        if (fs::read_symlink(entry.path() / "exe", unreadable) == path)
            return static_cast<uint32_t>(std::stoul(name));
    }
    return 0;
}

// An id of 0, or a process that cannot be signalled (already gone, or not ours), returns at once
// without waiting.
void EndProcess(uint32_t process) {
    if (process == 0 || kill(static_cast<pid_t>(process), SIGTERM) != 0)
        return;
    // Gone once it runs nothing any more: an ended child that nobody has waited for has no executable.
    const fs::path executable = "/proc/" + std::to_string(process) + "/exe";
    const bool ended = TestSupport::WaitUntil([&] {
        std::error_code gone;
        return fs::read_symlink(executable, gone).empty();
    });
    if (!ended)
        ADD_FAILURE() << "process " << process << " still runs after it was asked to end";
}

// The seat's active user as logind records it; an administrator's account is root's or one in an
// administrators' group, as `id` lists the account's groups.
MachineAdminFacts ThisMachinesAdminFacts() {
    // An effective user id of 0 decides the second field, and the console user counts as no
    // administrator unless the seat file says otherwise.
    MachineAdminFacts facts{false, geteuid() == 0};
    const std::string seat = TestSupport::ReadFile("/run/systemd/seats/seat0");
    std::smatch active;
    // The anchor keeps a key that only ends in ACTIVE_UID from matching: in
    // "ACTIVE=c2\nACTIVE_UID=1000\n", group 2 is "1000".
    if (std::regex_search(seat, active, std::regex("(^|\n)ACTIVE_UID=([0-9]+)"))) {
        const std::string user = active[2].str();
        const std::string groups = TestSupport::RunCommand("id -nG " + user + " 2>/dev/null").output;
        facts.consoleUserIsAdministrator =
            user == "0" || std::regex_search(groups, std::regex("(^| )(sudo|wheel|admin)(\\s|$)"));
    }
    return facts;
}

const wchar_t kPackageJoinSeparator = L'/';

// 128 plus the signal number, the same rule RunCommand uses for a process ended by a signal.
const SampleCrash kSampleCrash = {128.0 + SIGABRT, L"SIGABRT"};

bool Runnable(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::owner_exec) == fs::perms::owner_exec;
}

// Adds the group and others write bits and keeps every bit already set.
void OpenToEveryone(const fs::path& path) {
    fs::permissions(path, fs::perms::others_write | fs::perms::group_write, fs::perm_options::add);
}
