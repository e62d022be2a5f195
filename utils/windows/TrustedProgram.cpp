/*
 * Decides whether a program file may be run by checking both the file and the folder holding it.
 * Both must be real, with the file not a directory and neither a reparse point. Both must be owned
 * by this user or one of three fixed accounts, and neither may carry an allow entry that grants
 * change rights to any other account. TrustedAccounts reads these ids once per call and serves
 * both checks.
 */
#include "utils/TrustedProgram.h"

#include "utils/windows/ThisUser.h"

#include <windows.h>

#include <aclapi.h>
#include <array>
#include <memory>
#include <sddl.h>

namespace Utils {
namespace {

// Rights that let a holder change what the program does: its bytes, who may change them, its place.
constexpr ACCESS_MASK kChangingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE |
                                        WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// This user, and the accounts that administer the machine anyway.
class TrustedAccounts {
public:
    TrustedAccounts() {
        const wchar_t* const names[] = {L"BA", L"SY",
                                        L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"};
        // An id that fails to convert stays null and is skipped by contains.
        for (size_t i = 0; i < m_Others.size(); ++i) {
            PSID sid = nullptr;
            ConvertStringSidToSidW(names[i], &sid);
            m_Others[i].reset(sid);
        }
    }

    bool contains(PSID sid) const {
        if (m_User.Valid() && EqualSid(sid, m_User.Sid()))
            return true;
        for (const auto& other : m_Others)
            if (other && EqualSid(sid, other.get()))
                return true;
        return false;
    }

private:
    ThisUser m_User;
    std::array<std::unique_ptr<void, decltype(&LocalFree)>, 3> m_Others{
        {{nullptr, &LocalFree}, {nullptr, &LocalFree}, {nullptr, &LocalFree}}};
};

// Owned by a trusted account, and no access entry that applies to the object itself lets anyone else
// change it. A missing access list lets everyone in.
bool trusted(const std::wstring& path, const TrustedAccounts& accounts) {
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                              &access, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, decltype(&LocalFree)> ownedDescriptor(descriptor, &LocalFree);
    // A null access list grants everyone full access, so it fails the check.
    if (!owner || !accounts.contains(owner) || !access)
        return false;
    for (DWORD index = 0; index < access->AceCount; ++index) {
        ACE_HEADER* header = nullptr;
        // An entry that cannot be read makes the check fail.
        if (!GetAce(access, index, reinterpret_cast<void**>(&header)))
            return false;
        // Deny entries only narrow access, and inherit-only entries do not apply to this object,
        // so neither is examined.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        // An entry giving another account only FILE_APPEND_DATA fails the whole check, while one
        // giving it only read and execute passes.
        if ((allowed->Mask & kChangingRights) && !accounts.contains(&allowed->SidStart))
            return false;
    }
    return true;
}

DWORD attributesOf(const std::wstring& path) {
    return GetFileAttributesW(path.c_str());
}

} // namespace

bool IsTrustedProgram(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return false;
    // For "C:\app.exe" the separator is at index 2, so the folder becomes "C:\"; "C:" alone would
    // name the drive's current directory.
    const std::wstring folder = path.substr(0, separator == 2 && path[1] == L':' ? 3 : separator);
    const DWORD file = attributesOf(path);
    const DWORD holder = attributesOf(folder);
    if (file == INVALID_FILE_ATTRIBUTES ||
        (file & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        holder == INVALID_FILE_ATTRIBUTES || !(holder & FILE_ATTRIBUTE_DIRECTORY) ||
        (holder & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    const TrustedAccounts accounts;
    return trusted(path, accounts) && trusted(folder, accounts);
}

} // namespace Utils
