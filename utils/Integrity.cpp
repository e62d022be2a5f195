#include "utils/Integrity.h"

#include "platform/TextCodec.h"
#include "utils/Md5Stream.h"

#include <cstdio>
#include <memory>

namespace Utils {

std::string FileMd5(const std::wstring& path) {
    if (path.empty())
        return {};
    std::unique_ptr<FILE, decltype(&fclose)> file(fopen(Platform::NativeText(path).c_str(), "rb"), &fclose);
    if (!file)
        return {};
    Md5Stream digest;
    unsigned char block[1024];
    size_t read;
    while ((read = fread(block, 1, sizeof block, file.get())) > 0)
        digest.Add(block, read);
    return digest.Hex();
}

std::string LastDirSegment(const std::string& url) {
    size_t last = url.rfind('/');
    if (last == std::string::npos)
        return {};
    size_t previous = last == 0 ? std::string::npos : url.rfind('/', last - 1);
    if (previous == std::string::npos)
        return {};
    return url.substr(previous + 1, last - previous - 1);
}

} // namespace Utils
