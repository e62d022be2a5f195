/*
 * Answers account questions on Linux: whether this process runs as root, whether a named user is
 * root or belongs to an administrator group, and which user holds the active session of the main
 * seat. Account and group look-ups go through the reentrant calls, and lookUp grows their buffer
 * as needed.
 */
#include "utils/Privileges.h"

#include "platform/TextCodec.h"

#include <cerrno>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <systemd/sd-login.h>
#include <unistd.h>
#include <vector>

namespace Utils {
namespace {

// A user in any one of these groups counts as an administrator; a group this system lacks is
// skipped.
constexpr const char* kAdministratorGroups[] = {"sudo", "wheel", "admin"};

// Calls one of the reentrant account look-ups, growing its buffer while it reports ERANGE; true when
// an entry was found.
template <typename Lookup> bool lookUp(std::vector<char>& buffer, Lookup lookup) {
    buffer.resize(1024);
    while (true) {
        int error = lookup(buffer);
        if (error != ERANGE)
            return error == 0;
        // The buffer grows by four from 1024 bytes to 4096, 16384, 65536, 262144 and 1048576; if 1
        // MiB is still too small, the look-up fails.
        if (buffer.size() >= (1u << 20))
            return false;
        buffer.resize(buffer.size() * 4);
    }
}

bool groupId(const char* name, gid_t& id) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer;
    bool ok = lookUp(
        buffer, [&](std::vector<char>& b) { return getgrnam_r(name, &entry, b.data(), b.size(), &found); });
    if (!ok || !found)
        return false;
    id = entry.gr_gid;
    return true;
}

} // namespace

bool IsAdministrator() {
    return geteuid() == 0;
}

bool IsAdminAccount(const std::wstring& userName) {
    std::string name = Platform::NativeText(userName);
    // An empty name never matches an account.
    if (name.empty())
        return false;
    passwd account{};
    passwd* found = nullptr;
    std::vector<char> buffer;
    bool ok = lookUp(buffer, [&](std::vector<char>& b) {
        return getpwnam_r(name.c_str(), &account, b.data(), b.size(), &found);
    });
    if (!ok || !found)
        return false;
    // Root is an administrator whatever its groups are.
    if (account.pw_uid == 0)
        return true;

    std::vector<gid_t> groups(32);
    int count = static_cast<int>(groups.size());
    // getgrouplist returns -1 when the array is too small and sets count to the size needed; the
    // loop grows the array to that size and calls again.
    while (getgrouplist(name.c_str(), account.pw_gid, groups.data(), &count) < 0) {
        // count now holds the number needed; guard against it not growing.
        if (static_cast<size_t>(count) <= groups.size())
            count = static_cast<int>(groups.size() * 2);
        groups.resize(static_cast<size_t>(count));
    }
    // Trims the array to the groups actually returned.
    groups.resize(static_cast<size_t>(count));

    for (const char* groupName : kAdministratorGroups) {
        gid_t id;
        if (!groupId(groupName, id))
            continue;
        for (gid_t member : groups)
            if (member == id)
                return true;
    }
    return false;
}

bool GetConsoleUserName(std::wstring& name) {
    char* session = nullptr;
    uid_t uid = 0;
    // Only the user id is needed, so the session name is freed at once.
    int result = sd_seat_get_active("seat0", &session, &uid);
    std::free(session);
    if (result < 0)
        return false;
    passwd account{};
    passwd* found = nullptr;
    std::vector<char> buffer;
    bool ok = lookUp(
        buffer, [&](std::vector<char>& b) { return getpwuid_r(uid, &account, b.data(), b.size(), &found); });
    // An account without a name counts as not found.
    if (!ok || !found || !account.pw_name || !*account.pw_name)
        return false;
    name = Platform::FromNativeText(account.pw_name);
    return true;
}

} // namespace Utils
