#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace Platform {

// How a RegularFile is opened.
enum class FileOpening {
    Read,      // an existing file, for reading
    ReadWrite, // for reading and writing, made (readable by others) when missing
    Append,    // every write goes to the end; made (for this user alone) when missing
    CreateNew, // a new file for this user alone, for reading and writing; fails when the name is taken
};

// Why a RegularFile is not open.
enum class FileProblem {
    None,
    Missing,    // nothing has the name (Read only)
    NotRegular, // a link, a pipe, a device or a folder has it, or (for writing) a file with other names
    Failed,     // the system refused for another reason (rights, space, a name already taken)
};

// A file in a folder that others may write (the installation folder, the temporary path, the data
// folders), opened so that nobody can steer it: a link at the name is never followed and a pipe or a
// device there never makes the open wait; anything but a regular file is refused. On Linux the file is
// opened with O_NOFOLLOW | O_NONBLOCK and then checked to be S_ISREG; on Windows it is opened with
// FILE_FLAG_OPEN_REPARSE_POINT and must be a disk file that is no reparse point. Opened for writing, a
// file that also has another name (a hard link someone made to a file of theirs) is refused as well.
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const std::wstring& path, FileOpening opening);
    // Takes over a file this process has just made itself under a fresh name (mkostemp).
    static RegularFile Adopt(intptr_t handle) {
        RegularFile file;
        file.m_Handle = handle;
        return file;
    }
    ~RegularFile() { Close(); }
    RegularFile(RegularFile&& other) noexcept : m_Handle(other.m_Handle), m_Problem(other.m_Problem) {
        other.m_Handle = kNone;
    }
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Hands the open file to a holder of its own (a lock kept for the whole run); this object is then
    // closed.
    intptr_t Detach() { return std::exchange(m_Handle, kNone); }

    bool IsOpen() const { return m_Handle != kNone; }
    FileProblem Problem() const { return m_Problem; }
    // The descriptor on Linux, the HANDLE on Windows; for the calls this class does not wrap (locks).
    intptr_t NativeHandle() const { return m_Handle; }

    // Up to `size` bytes; 0 at the end of the file, -1 on a failure.
    long long Read(char* buffer, size_t size);
    // The rest of the file appended to `bytes`; false on a failure.
    bool ReadRest(std::string& bytes);
    // All of `data`, retrying short writes. Allocates nothing, takes no lock and leaves errno as it
    // was, so that a crash handler may call it.
    bool WriteAll(const char* data, size_t size) noexcept;
    // False when the system reports a failure on closing.
    bool Close();

private:
    static constexpr intptr_t kNone = -1; // also INVALID_HANDLE_VALUE
    intptr_t m_Handle{kNone};
    FileProblem m_Problem{FileProblem::None};
};

// Copies the rest of `from` into `to`; false on a failure of either.
bool CopyContent(RegularFile& from, RegularFile& to);

} // namespace Platform
