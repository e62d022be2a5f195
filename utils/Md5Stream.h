#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Utils {

// The MD5 of bytes taken as they pass, so that a downloaded file needs no second read for its digest.
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    // Starts again with no bytes.
    void Restart();
    void Add(const void* data, size_t size);
    // Adds the first `size` bytes of the file at `path` (8-bit path for the C library); false when the
    // file cannot be read that far, and the digest is then unusable.
    bool AddFilePrefix(const std::string& path, int64_t size);
    // 32 lower-case hexadecimal digits; empty when the digest could not be made. Ends the stream:
    // Restart before adding more.
    std::string Hex();

private:
    struct Context;
    std::unique_ptr<Context> m_Context;
    bool m_Failed{false};
};

} // namespace Utils
