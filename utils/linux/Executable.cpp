#include "utils/Executable.h"

#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {
namespace {

constexpr mode_t kProgramMode = 0755;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    ~Descriptor() {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_Fd; }
    bool valid() const { return m_Fd >= 0; }
    bool close() {
        int fd = m_Fd;
        m_Fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_Fd;
};

bool copyBytes(int from, int to) {
    char buffer[64 * 1024];
    while (true) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t done = 0; done < got;) {
            ssize_t written = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
    }
}

} // namespace

bool MakeExecutable(const std::wstring& path) {
    Descriptor file(::open(Platform::NativeText(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    return file.valid() && fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == geteuid() && fchmod(file.get(), kProgramMode) == 0;
}

bool CopyProgram(const std::wstring& source, const std::wstring& target) {
    const std::string to = Platform::NativeText(target);
    struct stat existing {};
    if (lstat(to.c_str(), &existing) == 0 && (existing.st_uid != geteuid() || S_ISDIR(existing.st_mode))) {
        UTILS_LOG(L"%s belongs to someone else; not replaced\r\n", to.c_str());
        return false;
    }
    Descriptor from(::open(Platform::NativeText(source).c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.valid())
        return false;
    std::string temporary = to + ".XXXXXX";
    Descriptor copy(mkostemp(temporary.data(), O_CLOEXEC));
    if (!copy.valid())
        return false;
    bool copied = copyBytes(from.get(), copy.get()) && fchmod(copy.get(), kProgramMode) == 0;
    copied = copy.close() && copied;
    if (copied && ::rename(temporary.c_str(), to.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace Utils
