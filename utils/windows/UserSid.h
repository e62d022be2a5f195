#pragma once

#include <windows.h>

#include <memory>

namespace Utils {

// The security identifier of the user this process runs as; empty when it cannot be read. The SID
// lives in the returned buffer.
struct UserSid {
    std::unique_ptr<BYTE[]> buffer;
    PSID get() const { return buffer ? reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid : nullptr; }
};
UserSid CurrentUserSid();

} // namespace Utils
