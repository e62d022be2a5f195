/*
 * Sends debug text to standard error as UTF-8, writing until every byte is out.
 */
#include "utils/DebugOutput.h"

#include "platform/TextCodec.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace Utils {
namespace {

void writeAll(int fd, const char* data, size_t size) {
    // write may take only part of the buffer, so the loop moves past what was written; on an
    // interrupt it retries, and on any other error the rest is dropped.
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

} // namespace

void WriteDebugText(std::wstring_view text) {
    std::string line = Platform::ToUtf8(text);
    writeAll(STDERR_FILENO, line.data(), line.size());
}

} // namespace Utils
