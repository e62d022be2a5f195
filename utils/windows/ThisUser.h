#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace Utils {

// The account this process runs as, read from its own token.
class ThisUser {
public:
    ThisUser();

    bool Valid() const { return m_User != nullptr; }
    PSID Sid() const;
    // The id in the system's text form ("S-1-5-21-..."); empty when it cannot be had.
    const std::wstring& SidText() const { return m_SidText; }
    // Whether the process `process` (opened with at least PROCESS_QUERY_LIMITED_INFORMATION) runs as
    // this account.
    bool Runs(HANDLE process) const;

private:
    std::unique_ptr<BYTE[]> m_User;
    std::wstring m_SidText;
};

} // namespace Utils
