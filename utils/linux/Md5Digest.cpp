/*
 * Computes MD5 digests through OpenSSL's EVP interface, with the context hidden behind a private
 * state. Restart must come before Add and Finish, and again after each Finish, because finishing
 * leaves the context unusable until it is started again.
 */
#include "utils/Md5Digest.h"

#include <openssl/evp.h>

namespace Utils {

struct Md5Digest::State {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Md5Digest::Md5Digest() : m_State(std::make_unique<State>()) {}

Md5Digest::~Md5Digest() = default;

bool Md5Digest::Restart() {
    // The context is null when allocation failed; Restart then reports false.
    return m_State->context && EVP_DigestInit_ex(m_State->context.get(), EVP_md5(), nullptr) == 1;
}

bool Md5Digest::Add(const void* data, size_t size) {
    return EVP_DigestUpdate(m_State->context.get(), data, size) == 1;
}

bool Md5Digest::Finish(uint8_t (&digest)[kSize]) {
    unsigned int length = 0;
    // The digest counts only when OpenSSL wrote exactly kSize bytes.
    return EVP_DigestFinal_ex(m_State->context.get(), digest, &length) == 1 && length == kSize;
}

} // namespace Utils
