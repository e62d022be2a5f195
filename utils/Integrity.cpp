/*
 * Computes a file's MD5 as hexadecimal text by streaming it through Md5Stream, and takes the
 * folder name just before a URL's last part.
 */
#include "utils/Integrity.h"

#include "platform/RegularFile.h"
#include "utils/Md5Stream.h"

namespace Utils {

std::string FileMd5(const std::wstring& path) {
    if (path.empty())
        return {};
    Platform::RegularFile file(path, Platform::FileOpening::Read);
    if (!file.IsOpen())
        return {};
    Md5Stream digest;
    char block[64 * 1024];
    long long read;
    while ((read = file.Read(block, sizeof block)) > 0)
        digest.Add(block, static_cast<size_t>(read));
    // A negative read is an error and gives empty text, not the digest of part of the file.
    return read == 0 ? digest.Hex() : std::string();
}

std::string LastDirSegment(const std::string& url) {
    size_t last = url.rfind('/');
    if (last == std::string::npos)
        return {};
    // A slash at 0 has no slash before it, so the result is empty; "x/d/f" gives "d".
    size_t previous = last == 0 ? std::string::npos : url.rfind('/', last - 1);
    if (previous == std::string::npos)
        return {};
    return url.substr(previous + 1, last - previous - 1);
}

} // namespace Utils
