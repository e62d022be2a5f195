#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Utils {

// The MD5 of bytes taken as they pass, so that a downloaded file needs no second read for its digest.
// The hashing runs on a thread of its own, beside the caller's receiving and writing: `Add` copies the
// bytes into a bounded queue (it waits only while the queue is full) and `Hex` waits for the queue to
// be hashed. One caller thread at a time.
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    // Starts again with no bytes.
    void Restart();
    void Add(const void* data, size_t size);
    // Adds the first `size` bytes of the file at `path` (8-bit path, in the form NativeText gives); false
    // when the file cannot be read that far, and the digest is then unusable.
    bool AddFilePrefix(const std::string& path, int64_t size);
    // 32 lower-case hexadecimal digits; empty when the digest could not be made. Ends the stream:
    // Restart before adding more.
    std::string Hex();

private:
    using Block = std::vector<unsigned char>;
    struct Context;

    void hashQueued();
    // Waits until every queued block is hashed; the lock is held on return.
    std::unique_lock<std::mutex> waitHashed();

    std::unique_ptr<Context> m_Context;
    // Under m_Lock: the blocks waiting for the hashing thread, spent blocks kept for reuse, and the
    // state both threads read.
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<Block> m_Queued;
    std::vector<Block> m_Spare;
    size_t m_QueuedBytes{0};
    bool m_Hashing{false};
    bool m_Failed{false};
    bool m_Closing{false};
    std::thread m_Worker; // started with the first bytes
};

} // namespace Utils
