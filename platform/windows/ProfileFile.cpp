#include "platform/ProfileFile.h"

#include "platform/ProfileEntry.h"
#include "platform/RegularFile.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <functional>

// Our own names, not the system's macros of the same spelling.
#undef GetProfileString
#undef GetProfileInt
#undef WriteProfileString

namespace Platform {
namespace {

using WindowsText::WithBackslashes;

// The value through GetPrivateProfileStringW, the buffer grown until the whole value fits.
std::wstring readValue(const std::wstring& section, const std::wstring& key, const wchar_t* defaultValue,
                       const std::wstring& file) {
    std::wstring buffer(256, L'\0');
    while (true) {
        DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue, buffer.data(),
                                                static_cast<DWORD>(buffer.size()), file.c_str());
        if (length + 1 < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 4);
    }
}

// Writers of the same file take turns: the copy-and-replace below must not lose another writer's value.
class FileTurn {
public:
    explicit FileTurn(const std::wstring& file) {
        std::wstring name = L"Local\\TovaclipProfile_" + std::to_wstring(std::hash<std::wstring>{}(file));
        m_Mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        m_Held = m_Mutex && WaitForSingleObject(m_Mutex, INFINITE) != WAIT_FAILED;
    }
    ~FileTurn() {
        if (m_Held)
            ReleaseMutex(m_Mutex);
        if (m_Mutex)
            CloseHandle(m_Mutex);
    }
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;
    bool held() const { return m_Held; }

private:
    HANDLE m_Mutex = nullptr;
    bool m_Held = false;
};

} // namespace

std::optional<std::wstring> FindProfileString(const std::wstring& section, const std::wstring& key,
                                              const std::wstring& path) {
    const std::wstring sectionName(TrimProfileBlanks(section));
    const std::wstring keyName(TrimProfileBlanks(key));
    if (sectionName.empty() || keyName.empty())
        return std::nullopt;
    const std::wstring file = WithBackslashes(path);
    // The system's function follows links and waits on pipes: it reads only a file checked first.
    if (!RegularFile(file, FileOpening::Read).IsOpen())
        return std::nullopt;
    // The function answers with its default for a missing key: two different defaults tell a
    // missing key from a value that happens to equal one of them.
    std::wstring value = readValue(sectionName, keyName, L"\x1", file);
    if (value == L"\x1" && readValue(sectionName, keyName, L"\x2", file) == L"\x2")
        return std::nullopt;
    return value;
}

namespace {

// Sets the value, or removes the key when `value` is null.
bool changeProfile(const std::wstring& section, const std::wstring& key, const wchar_t* value,
                   const std::wstring& path) {
    const std::wstring sectionName(TrimProfileBlanks(section));
    const std::wstring keyName(TrimProfileBlanks(key));
    const std::wstring file = WithBackslashes(path);
    FileTurn turn(file);
    if (!turn.held())
        return false;
    const bool exists = GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!exists && !value)
        return true;
    // The value goes into a copy, and the copy replaces the file in one step: a crash in between
    // leaves the old file whole.
    // Neither the file nor the copy is reached through a link, and only a regular file is replaced.
    const std::wstring copy = file + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    RegularFile original(file, FileOpening::Read);
    if (!original.IsOpen() && original.Problem() != FileProblem::Missing)
        return false;
    DeleteFileW(copy.c_str()); // one left by an earlier run, or a link planted there (not followed)
    RegularFile copied(copy, FileOpening::CreateNew);
    const bool started = copied.IsOpen() && (!original.IsOpen() || CopyContent(original, copied));
    original.Close(); // the file is replaced below, which an open handle may prevent
    if (!copied.Close() || !started) {
        DeleteFileW(copy.c_str());
        return false;
    }
    // Removing a key that is not there answers true as well.
    const bool written =
        WritePrivateProfileStringW(sectionName.c_str(), keyName.c_str(), value, copy.c_str());
    // Flushes the system's cache of the file before it moves; this call always answers false.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, copy.c_str());
    if (written &&
        MoveFileExW(copy.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(copy.c_str());
    return false;
}

} // namespace

bool WriteProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                        const std::wstring& path) {
    return IsStorableProfileEntry(section, key, value) && changeProfile(section, key, value.c_str(), path);
}

bool RemoveProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& path) {
    return IsStorableProfileEntry(section, key, L"") && changeProfile(section, key, nullptr, path);
}

} // namespace Platform
