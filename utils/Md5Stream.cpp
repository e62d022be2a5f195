#include "utils/Md5Stream.h"

#include <algorithm>
#include <cstdio>
#include <openssl/evp.h>

namespace Utils {

struct Md5Stream::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Md5Stream::Md5Stream() : m_Context(std::make_unique<Context>()) {
    Restart();
}

Md5Stream::~Md5Stream() = default;

void Md5Stream::Restart() {
    m_Failed = !m_Context->digest || !EVP_DigestInit_ex(m_Context->digest.get(), EVP_md5(), nullptr);
}

void Md5Stream::Add(const void* data, size_t size) {
    if (!m_Failed && size > 0)
        m_Failed = !EVP_DigestUpdate(m_Context->digest.get(), data, size);
}

bool Md5Stream::AddFilePrefix(const std::string& path, int64_t size) {
    std::unique_ptr<FILE, decltype(&fclose)> file(fopen(path.c_str(), "rb"), &fclose);
    unsigned char block[64 * 1024];
    while (file && size > 0) {
        size_t read = fread(block, 1, static_cast<size_t>(std::min<int64_t>(size, sizeof block)), file.get());
        if (read == 0)
            break;
        Add(block, read);
        size -= static_cast<int64_t>(read);
    }
    if (size != 0)
        m_Failed = true;
    return !m_Failed;
}

std::string Md5Stream::Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (m_Failed || !EVP_DigestFinal_ex(m_Context->digest.get(), digest, &length))
        return {};
    m_Failed = true; // finished: nothing more may be added
    std::string text;
    char pair[3];
    for (unsigned i = 0; i < length; ++i) {
        snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

} // namespace Utils
