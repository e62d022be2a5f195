/*
 * Opens only regular files, refusing links, FIFOs, devices and directories. In any writing mode it
 * also refuses a file with more than one hard link, and it keeps the reason for a refusal as a
 * FileProblem. Reads and writes retry after signal interruptions, and Close gives the descriptor
 * up once.
 */
#include "platform/RegularFile.h"

#include "platform/TextCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// O_NONBLOCK keeps the open from hanging on a FIFO before fstat can reject it, and O_CLOEXEC keeps
// the descriptor out of spawned programs.
constexpr int kNeverSteered = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int flagsFor(FileOpening opening) {
    switch (opening) {
    case FileOpening::Read:
        return O_RDONLY;
    case FileOpening::ReadWrite:
        return O_RDWR | O_CREAT;
    case FileOpening::Append:
        return O_WRONLY | O_APPEND | O_CREAT;
    case FileOpening::CreateNew:
        return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

} // namespace

RegularFile::RegularFile(const std::wstring& path, FileOpening opening) {
    // Files created by ReadWrite get mode 0644, and files created by Append or CreateNew get 0600.
    // Read never creates a file.
    const mode_t mode = opening == FileOpening::ReadWrite ? 0644 : 0600;
    const int fd = ::open(NativeText(path).c_str(), flagsFor(opening) | kNeverSteered, mode);
    if (fd < 0) {
        // O_NOFOLLOW answers ELOOP for a link; a pipe without a reader answers ENXIO to a writer.
        m_Problem = errno == ENOENT                                       ? FileProblem::Missing
                    : errno == ELOOP || errno == ENXIO || errno == EISDIR ? FileProblem::NotRegular
                                                                          : FileProblem::Failed;
        return;
    }
    struct stat info {};
    const bool writing = opening != FileOpening::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (writing && info.st_nlink > 1)) {
        ::close(fd);
        m_Problem = FileProblem::NotRegular;
        return;
    }
    m_Handle = fd;
}

long long RegularFile::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(m_Handle), buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool RegularFile::WriteAll(const char* data, size_t size) noexcept {
    const int savedErrno = errno; // a crash handler may have interrupted code about to read it
    bool complete = IsOpen();
    while (complete && size > 0) {
        const ssize_t written = ::write(static_cast<int>(m_Handle), data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that moves zero bytes counts as failure, so the loop cannot spin without
        // progress.
        complete = written > 0;
        if (complete) {
            data += written;
            size -= static_cast<size_t>(written);
        }
    }
    errno = savedErrno;
    return complete;
}

bool RegularFile::Close() {
    if (!IsOpen())
        return true;
    // std::exchange marks the object closed before close runs, so a failed close is never tried
    // again on the same number.
    return ::close(static_cast<int>(std::exchange(m_Handle, kNone))) == 0;
}

} // namespace Platform
