#include "platform/RegularFile.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <utility>

namespace Platform {
namespace {

struct Access {
    DWORD rights;
    DWORD disposition;
};

Access accessFor(FileOpening opening) {
    switch (opening) {
    case FileOpening::Read:
        return {GENERIC_READ, OPEN_EXISTING};
    case FileOpening::ReadWrite:
        return {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS};
    case FileOpening::Append:
        return {FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS};
    case FileOpening::CreateNew:
        return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW};
    }
    return {GENERIC_READ, OPEN_EXISTING};
}

HANDLE handleOf(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A file on a disk that is neither a folder nor a reparse point (a link or a junction, opened as
// itself), and, for writing, has no other name.
bool isRegularFile(HANDLE file, bool writing) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
           !(writing && info.nNumberOfLinks > 1);
}

} // namespace

// Others may read, write, and replace or delete the file meanwhile (a staging file is replaced whole
// while crash records may still be added to it), as on Linux; children do not inherit the handle.
RegularFile::RegularFile(const std::wstring& path, FileOpening opening) {
    const Access access = accessFor(opening);
    const std::wstring name = WindowsText::WithBackslashes(path);
    HANDLE file = CreateFileW(
        name.c_str(), access.rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        access.disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        m_Problem = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileProblem::Missing
                    : error == ERROR_PIPE_BUSY                                     ? FileProblem::NotRegular
                                                                                   : FileProblem::Failed;
        return;
    }
    if (!isRegularFile(file, opening != FileOpening::Read)) {
        CloseHandle(file);
        m_Problem = FileProblem::NotRegular;
        return;
    }
    m_Handle = reinterpret_cast<intptr_t>(file);
}

long long RegularFile::Read(char* buffer, size_t size) {
    DWORD got = 0;
    const DWORD chunk = size > 0x40000000 ? 0x40000000u : static_cast<DWORD>(size);
    return ReadFile(handleOf(m_Handle), buffer, chunk, &got, nullptr) ? static_cast<long long>(got) : -1;
}

bool RegularFile::WriteAll(const char* data, size_t size) noexcept {
    bool complete = IsOpen();
    while (complete && size > 0) {
        const DWORD chunk = size > 0x40000000 ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        complete = WriteFile(handleOf(m_Handle), data, chunk, &written, nullptr) && written > 0;
        data += written;
        size -= written;
    }
    return complete;
}

bool RegularFile::Close() {
    if (!IsOpen())
        return true;
    return CloseHandle(handleOf(std::exchange(m_Handle, kNone))) != 0;
}

} // namespace Platform
