/*
 * Reads the user id from a process token and keeps the TOKEN_USER buffer that Sid points into. The
 * object is valid only when the id can also be turned into text, so Valid, Sid and SidText always
 * agree.
 */
#include "utils/windows/ThisUser.h"

#include <sddl.h>

namespace Utils {
namespace {

using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;

// The token's TOKEN_USER, or null.
std::unique_ptr<BYTE[]> tokenUserOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return nullptr;
    Handle owned(token, &CloseHandle);
    DWORD size = 0;
    // This first call only learns the size needed; it fails but fills in the size.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return nullptr;
    auto user = std::make_unique<BYTE[]>(size);
    return GetTokenInformation(token, TokenUser, user.get(), size, &size) ? std::move(user) : nullptr;
}

PSID sidOf(const std::unique_ptr<BYTE[]>& user) {
    return user ? reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid : nullptr;
}

} // namespace

ThisUser::ThisUser() : m_User(tokenUserOf(GetCurrentProcess())) {
    wchar_t* text = nullptr;
    if (m_User && ConvertSidToStringSidW(Sid(), &text))
        m_SidText = text;
    // LocalFree ignores null, so this runs whether or not the conversion succeeded.
    LocalFree(text);
    if (m_SidText.empty())
        m_User.reset();
}

PSID ThisUser::Sid() const {
    return sidOf(m_User);
}

bool ThisUser::Runs(HANDLE process) const {
    const std::unique_ptr<BYTE[]> other = tokenUserOf(process);
    return Valid() && other && EqualSid(sidOf(other), Sid());
}

} // namespace Utils
