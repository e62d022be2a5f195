/*
 * Reads, writes and removes string values under the current user's registry hive. A RegistryKey
 * keeps only its path, so each call opens the key again through OpenKey with just the access that
 * call needs, and closes it when the call returns. No handle outlives a call, and a key deleted in
 * the meantime shows as a failed call rather than a stale handle. OpenCurrentUser hands out a
 * RegistryKey only after the key has been opened, or created, once.
 */
#include "platform/Registry.h"

#include <windows.h>

namespace Platform {
namespace {

// Closes the key at the end of a call: a RegistryKey keeps only the key's path.
class OpenKey {
public:
    OpenKey(const std::wstring& path, REGSAM access, bool create) {
        // RegCreateKeyExW also opens a key that already exists, so create only decides whether a
        // missing key is made or is a failure.
        LSTATUS status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access,
                                                  nullptr, &m_Key, nullptr)
                                : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &m_Key);
        // A null handle is the only failure signal: callers test get(), and the destructor then
        // has nothing to close.
        if (status != ERROR_SUCCESS)
            m_Key = nullptr;
    }
    ~OpenKey() {
        if (m_Key)
            RegCloseKey(m_Key);
    }
    // Copying is deleted so that the handle is closed exactly once.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY get() const { return m_Key; }

private:
    HKEY m_Key = nullptr;
};

} // namespace

std::optional<RegistryKey> RegistryKey::OpenCurrentUser(const std::wstring& keyPath, bool create) {
    if (keyPath.empty())
        return std::nullopt;
    // The key is opened only to prove that it exists or can be created, and is closed again before
    // the path is returned.
    OpenKey key(keyPath, KEY_READ | (create ? KEY_WRITE : 0), create);
    if (!key.get())
        return std::nullopt;
    return RegistryKey(keyPath);
}

std::optional<std::wstring> RegistryKey::GetString(const std::wstring& name) const {
    OpenKey key(m_Folder, KEY_QUERY_VALUE, false);
    if (!key.get())
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns the type and byte size. Other value types
    // give nullopt, and REG_EXPAND_SZ text is returned as stored, without expanding variables.
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // One spare character leaves room when the stored data has no terminator; for example, 10
    // bytes gives 5 + 1 = 6 characters.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    // Size is reset to the buffer's capacity in bytes, so a value that grew since the first query
    // makes this call fail and return nullopt.
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The stored size may or may not count a terminating NUL.
    value.resize(size / sizeof(wchar_t));
    // For example, "abc" stored as 8 bytes resizes to 4 characters, and the trailing NUL is
    // dropped, leaving "abc".
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

bool RegistryKey::SetString(const std::wstring& name, const std::wstring& value) {
    OpenKey key(m_Folder, KEY_SET_VALUE, false);
    // The size counts the terminating NUL, so "ab" is written as 3 * 2 = 6 bytes.
    const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return key.get() && RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(value.c_str()), size) == ERROR_SUCCESS;
}

bool RegistryKey::RemoveValue(const std::wstring& name) {
    OpenKey key(m_Folder, KEY_SET_VALUE, false);
    if (!key.get())
        return false;
    const LSTATUS status = RegDeleteValueW(key.get(), name.c_str());
    // A value that is already absent counts as removed, so repeated removal still reports success.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace Platform
