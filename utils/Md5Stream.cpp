#include "utils/Md5Stream.h"

#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "utils/Invariant.h"
#include "utils/Md5Digest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Utils {

namespace {
// Bytes waiting to be hashed at most; `Add` waits while more are queued.
constexpr size_t kQueueLimit = 1024 * 1024;
// Small pieces are gathered into blocks of this size, so that the threads meet once per block.
constexpr size_t kGatherLimit = 64 * 1024;
} // namespace

struct Md5Stream::Context {
    Md5Digest digest;
};

Md5Stream::Md5Stream() : m_Context(std::make_unique<Context>()) {
    Restart();
}

Md5Stream::~Md5Stream() {
    {
        std::lock_guard lock(m_Lock);
        m_Closing = true;
    }
    m_Changed.notify_all();
    if (m_Worker.joinable())
        m_Worker.join();
}

void Md5Stream::Restart() {
    auto lock = waitHashed();
    m_Failed = !m_Context->digest.Restart();
}

void Md5Stream::Add(const void* data, size_t size) {
    if (size == 0)
        return;
    std::unique_lock lock(m_Lock);
    if (m_Failed)
        return;
    m_Changed.wait(lock, [&] { return m_QueuedBytes == 0 || m_QueuedBytes + size <= kQueueLimit; });
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_QueuedBytes += size;
    if (!m_Queued.empty() && m_Queued.back().size() + size <= kGatherLimit) {
        m_Queued.back().insert(m_Queued.back().end(), bytes, bytes + size);
        return; // the hashing thread is already woken for this block
    }
    Block block;
    if (!m_Spare.empty()) {
        block = std::move(m_Spare.back());
        m_Spare.pop_back();
    }
    block.assign(bytes, bytes + size);
    m_Queued.push_back(std::move(block));
    if (!m_Worker.joinable())
        m_Worker = std::thread([this] { hashQueued(); });
    lock.unlock();
    m_Changed.notify_all();
}

void Md5Stream::hashQueued() {
    std::unique_lock lock(m_Lock);
    for (;;) {
        m_Changed.wait(lock, [&] { return m_Closing || !m_Queued.empty(); });
        if (m_Closing)
            return;
        Block block = std::move(m_Queued.front());
        m_Queued.pop_front();
        m_Hashing = true;
        lock.unlock();
        // Only this thread touches the digest while m_Hashing is set.
        const bool added = m_Context->digest.Add(block.data(), block.size());
        lock.lock();
        m_Hashing = false;
        m_Failed = m_Failed || !added;
        UTILS_INVARIANT(m_QueuedBytes >= block.size()); // counted in when it was queued
        m_QueuedBytes -= block.size();
        if (m_Spare.size() < 4)
            m_Spare.push_back(std::move(block));
        m_Changed.notify_all();
    }
}

std::unique_lock<std::mutex> Md5Stream::waitHashed() {
    std::unique_lock lock(m_Lock);
    m_Changed.wait(lock, [&] { return m_Queued.empty() && !m_Hashing; });
    return lock;
}

bool Md5Stream::AddFilePrefix(const std::string& path, int64_t size) {
    // The parts lie in the installation folder, which others may write.
    Platform::RegularFile file(Platform::FromNativeText(path), Platform::FileOpening::Read);
    std::vector<char> block(256 * 1024);
    while (file.IsOpen() && size > 0) {
        const long long read = file.Read(
            block.data(), static_cast<size_t>(std::min<int64_t>(size, static_cast<int64_t>(block.size()))));
        if (read <= 0)
            break;
        Add(block.data(), static_cast<size_t>(read));
        size -= static_cast<int64_t>(read);
    }
    auto lock = waitHashed();
    if (size != 0)
        m_Failed = true;
    return !m_Failed;
}

std::string Md5Stream::Hex() {
    auto lock = waitHashed();
    uint8_t digest[Md5Digest::kSize];
    if (m_Failed || !m_Context->digest.Finish(digest))
        return {};
    m_Failed = true; // finished: nothing more may be added
    std::string text;
    char pair[3];
    for (uint8_t byte : digest) {
        snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

} // namespace Utils
