/*
 * Prepares programs to run: it gives a file the usual program mode, or puts a copy of one in place
 * so that it appears whole or not at all.
 */
#include "utils/Executable.h"

#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {
namespace {

constexpr mode_t kProgramMode = 0755;

} // namespace

bool MakeExecutable(const std::wstring& path) {
    // The mode is changed through the open descriptor, so the file that was checked for its owner
    // is the one that gets the mode.
    Platform::RegularFile file(path, Platform::FileOpening::Read);
    const int fd = static_cast<int>(file.NativeHandle());
    struct stat info {};
    // fchmod is reached only for a file of the effective user, because ownership is checked first;
    // for anyone else's file the result is false.
    return file.IsOpen() && fstat(fd, &info) == 0 && info.st_uid == geteuid() &&
           fchmod(fd, kProgramMode) == 0;
}

bool CopyProgram(const std::wstring& source, const std::wstring& target) {
    const std::string to = Platform::NativeText(target);
    struct stat existing {};
    // lstat does not follow a link, so a link at the target is judged as itself: one owned by
    // another user is refused, and a directory is refused whoever owns it.
    if (lstat(to.c_str(), &existing) == 0 && (existing.st_uid != geteuid() || S_ISDIR(existing.st_mode))) {
        UTILS_LOG(L"%s belongs to someone else; not replaced\r\n", to.c_str());
        return false;
    }
    // The uninstaller lies in a folder others may write: a link or a pipe in its place is not read.
    Platform::RegularFile from(source, Platform::FileOpening::Read);
    if (!from.IsOpen())
        return false;
    // mkostemp replaces the trailing XXXXXX with a unique name and creates the file exclusively,
    // beside the target, so the rename stays on one file system.
    std::string temporary = to + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    Platform::RegularFile copy = Platform::RegularFile::Adopt(fd);
    bool copied = Platform::CopyContent(from, copy) && fchmod(fd, kProgramMode) == 0;
    // Close runs even when the copy failed, and a failed close, which can mean lost data, fails
    // the whole copy.
    copied = copy.Close() && copied;
    // rename swaps the complete copy in one step; on any failure the temporary file is removed and
    // the target is left as it was.
    if (copied && ::rename(temporary.c_str(), to.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace Utils
