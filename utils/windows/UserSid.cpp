/*
 * Reads the process token's user record into an owned buffer, returning an empty UserSid if the
 * token cannot be opened or read.
 */
#include "utils/windows/UserSid.h"

namespace Utils {

UserSid CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::unique_ptr<void, decltype(&CloseHandle)> ownedToken(token, &CloseHandle);
    DWORD size = 0;
    // This call only learns the needed size, so its failure is expected; a size of zero means the
    // query failed.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    UserSid user{std::make_unique<BYTE[]>(size)};
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.buffer.get(), size, &size))
        return {};
    return user;
}

} // namespace Utils
