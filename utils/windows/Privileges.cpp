/*
 * Answers questions about privilege. It tells whether this process's token is in the
 * Administrators group, whether a named local account has administrator privilege level, and who
 * is signed in at the console session. Each call fetches and frees its own system buffers.
 */
#include "utils/Privileges.h"

#include <windows.h>

#include <lm.h>
#include <memory>
#include <wtsapi32.h>

namespace Utils {
namespace {

// The Administrators group's id, freed with the object.
class AdministratorsGroup {
public:
    AdministratorsGroup() {
        SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
        if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                      0, 0, 0, 0, 0, &m_Sid))
            m_Sid = nullptr;
    }
    ~AdministratorsGroup() {
        if (m_Sid)
            FreeSid(m_Sid);
    }
    AdministratorsGroup(const AdministratorsGroup&) = delete;
    AdministratorsGroup& operator=(const AdministratorsGroup&) = delete;
    PSID get() const { return m_Sid; }

private:
    PSID m_Sid = nullptr;
};

} // namespace

bool IsAdministrator() {
    AdministratorsGroup administrators;
    BOOL member = FALSE;
    // A null token makes CheckTokenMembership check the caller's own token, so the answer is about
    // this process rather than the account.
    return administrators.get() && CheckTokenMembership(nullptr, administrators.get(), &member) && member;
}

// An account whose privilege level is administrator (a member of the Administrators group).
bool IsAdminAccount(const std::wstring& userName) {
    if (userName.empty())
        return false;
    USER_INFO_1* info = nullptr;
    // A null server name asks the local machine; an unknown name or any other failure gives false.
    if (NetUserGetInfo(nullptr, userName.c_str(), 1, reinterpret_cast<BYTE**>(&info)) != NERR_Success ||
        !info)
        return false;
    bool administrator = info->usri1_priv == USER_PRIV_ADMIN;
    NetApiBufferFree(info);
    return administrator;
}

bool GetConsoleUserName(std::wstring& name) {
    DWORD session = WTSGetActiveConsoleSessionId();
    // This value means no session is attached to the physical console.
    if (session == 0xFFFFFFFF)
        return false;
    LPWSTR user = nullptr;
    DWORD size = 0;
    if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSUserName, &user, &size) || !user)
        return false;
    std::unique_ptr<wchar_t, decltype(&WTSFreeMemory)> owned(user, &WTSFreeMemory);
    // A console session with nobody signed in gives an empty name, reported as false.
    if (!*user)
        return false;
    name = user;
    return true;
}

} // namespace Utils
