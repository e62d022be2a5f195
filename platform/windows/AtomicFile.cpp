#include "platform/AtomicFile.h"

#include "platform/windows/WideText.h"

#include <windows.h>

namespace Platform {
namespace {

// Owns the temporary file until it has been moved into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path)
        : m_Path(std::move(path)), m_Handle(CreateFileW(m_Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                        FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~TemporaryFile() {
        close();
        if (!m_Path.empty())
            DeleteFileW(m_Path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return m_Handle != INVALID_HANDLE_VALUE; }
    const std::wstring& path() const { return m_Path; }

    bool write(std::string_view bytes) {
        while (!bytes.empty()) {
            DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
            DWORD written = 0;
            if (!WriteFile(m_Handle, bytes.data(), chunk, &written, nullptr) || written == 0)
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool flush() { return FlushFileBuffers(m_Handle) != 0; }
    bool close() {
        HANDLE handle = m_Handle;
        m_Handle = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
    }
    void moved() { m_Path.clear(); }

private:
    std::wstring m_Path;
    HANDLE m_Handle;
};

// An existing file is replaced through ReplaceFileW, which works while others hold it open with
// leave to delete it (crash records append to the staging file that this replaces), as a rename
// over an open file does on Linux; a new one is simply moved there.
// Only a regular file is replaced: a folder (Wine's ReplaceFileW would replace one), a link or junction,
// or a device at the target is a failure.
bool moveIntoPlace(const std::wstring& temporary, const std::wstring& target) {
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES &&
        (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return false;
    if (existing != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr))
        return true;
    return MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace

bool MoveFileOnto(const std::wstring& from, const std::wstring& to) {
    return moveIntoPlace(WindowsText::WithBackslashes(from), WindowsText::WithBackslashes(to));
}

bool ReplaceFileAtomically(const std::wstring& path, std::string_view bytes) {
    const size_t slash = path.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return false;
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    // A name of our own beside the target, so that the move stays on one volume.
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        TemporaryFile temporary(folder + L"/." + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                std::to_wstring(GetTickCount() + attempt) + L".tmp");
        if (!temporary.valid()) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        if (!temporary.write(bytes) || !temporary.flush() || !temporary.close())
            return false;
        if (!moveIntoPlace(temporary.path(), path))
            return false;
        temporary.moved();
        return true;
    }
    return false;
}

} // namespace Platform
