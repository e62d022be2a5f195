/*
 * Implements the shared test helpers: self-removing temporary folders, whole-file reads and
 * writes, line splitting, polling with a deadline, a watchdog that ends a hung test, URL and path
 * building, and PNG header parsing. Deadline and its watcher thread share one Watch block.
 */
#include "tests/support/TestSupport.h"

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace TestSupport {

TempDir::~TempDir() {
    std::error_code ignored;
    // Removal errors are ignored because a destructor must not throw.
    std::filesystem::remove_all(m_Path, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // Checked after close, so a failure to flush the buffered bytes also throws.
    if (!out)
        throw std::runtime_error("cannot write the fixture file " + path.string());
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each line runs up to its newline; text after the last newline is never pushed, so "a\nb"
    // gives just "a".
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
               std::chrono::milliseconds interval) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(interval);
    }
    return true;
}

struct Deadline::Watch {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

Deadline::Deadline(std::string what, std::chrono::seconds limit) : m_Watch(std::make_unique<Watch>()) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
    m_Watch->watcher = std::thread([watch = m_Watch.get(), what = std::move(what), name, limit] {
        std::unique_lock lock(watch->lock);
        // Returns true once the destructor has set done before the limit; a spurious wakeup only
        // re-checks the flag.
        if (watch->ended.wait_for(lock, limit, [watch] { return watch->done; }))
            return;
        std::fprintf(stderr, "%s: FAILED: %s did not end within %lld s\n", name.c_str(), what.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // _Exit ends the whole process at once, without destructors or atexit handlers, and status
        // 1 fails the run.
        std::_Exit(1);
    });
}

Deadline::~Deadline() {
    {
        std::lock_guard lock(m_Watch->lock);
        m_Watch->done = true;
    }
    m_Watch->ended.notify_all();
    m_Watch->watcher.join();
}

std::string RefusingPort::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::filesystem::path BinPath(const std::string& program) {
    return std::filesystem::path(TOVACLIP_BIN_DIR) / (program + TOVACLIP_PROGRAM_SUFFIX);
}

std::pair<unsigned, unsigned> PngSize(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    // A PNG signature has "PNG" at bytes 1 to 3, and IHDR, the first chunk's type, sits at 12;
    // width and height follow as big-endian words at 16 and 20.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        unsigned value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {word(16), word(20)};
}

} // namespace TestSupport
