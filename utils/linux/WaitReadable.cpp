#include "utils/WaitReadable.h"

#include <cerrno>
#include <cstddef>
#include <poll.h>

namespace Utils {

std::vector<bool> WaitReadable(const std::vector<int>& descriptors, int timeoutMilliseconds) {
    std::vector<pollfd> wanted;
    for (int descriptor : descriptors)
        wanted.push_back({descriptor, POLLIN, 0}); // poll ignores a negative descriptor
    int ready;
    do
        ready = poll(wanted.data(), wanted.size(), timeoutMilliseconds);
    while (ready < 0 && errno == EINTR);
    std::vector<bool> readable(descriptors.size(), false);
    for (size_t i = 0; i < wanted.size(); ++i) {
        // An error is reported as readable so that the caller's read sees it and stops.
        readable[i] = wanted[i].fd >= 0 && (ready < 0 || wanted[i].revents != 0);
    }
    return readable;
}

} // namespace Utils
