#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Utils {

// The system's MD5: OpenSSL on Linux, the Cryptography Next Generation functions on Windows. Each
// call says whether it worked; a failed digest stays failed until Restart.
class Md5Digest {
public:
    static constexpr size_t kSize = 16;

    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    bool Restart();
    bool Add(const void* data, size_t size);
    // The digest of everything added since Restart; Restart must come before the next Add.
    bool Finish(uint8_t (&digest)[kSize]);

private:
    struct State;
    std::unique_ptr<State> m_State;
};

} // namespace Utils
