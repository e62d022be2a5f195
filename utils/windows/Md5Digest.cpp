/*
 * Computes MD5 digests through the system's CNG provider, opened once per object. Restart discards
 * any earlier hash object and makes a new one, Add feeds bytes to it, and Finish writes kSize
 * bytes. Restart must come first, because until then Add and Finish return false.
 */
#include "utils/Md5Digest.h"

#include <windows.h>

#include <bcrypt.h>

namespace Utils {

// A hash object of the system's MD5 provider, made anew for each digest.
struct Md5Digest::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;

    State() {
        // A failed open leaves the handle null, so Restart reports false instead of using it.
        if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0)
            algorithm = nullptr;
    }
    ~State() {
        closeHash();
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void closeHash() {
        if (hash)
            BCryptDestroyHash(hash);
        hash = nullptr;
    }
};

Md5Digest::Md5Digest() : m_State(std::make_unique<State>()) {}

Md5Digest::~Md5Digest() = default;

bool Md5Digest::Restart() {
    m_State->closeHash();
    return m_State->algorithm &&
           BCryptCreateHash(m_State->algorithm, &m_State->hash, nullptr, 0, nullptr, 0, 0) == 0;
}

bool Md5Digest::Add(const void* data, size_t size) {
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    while (size > 0) {
        // BCryptHashData takes a ULONG length, so large inputs go in 2^30-byte pieces; a 3 GiB
        // buffer takes three calls.
        const ULONG chunk = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        if (!m_State->hash || BCryptHashData(m_State->hash, bytes, chunk, 0) != 0)
            return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}

bool Md5Digest::Finish(uint8_t (&digest)[kSize]) {
    return m_State->hash && BCryptFinishHash(m_State->hash, digest, kSize, 0) == 0;
}

} // namespace Utils
