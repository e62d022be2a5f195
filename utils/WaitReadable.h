#pragma once

#include <vector>

namespace Utils {

// Waits until a read from one of `descriptors` would not block (data, the end of the stream, or an
// error), at most `timeoutMilliseconds`. For each descriptor, in order, whether it is ready; all false
// when the time ran out first. A negative descriptor is left out and never ready.
std::vector<bool> WaitReadable(const std::vector<int>& descriptors, int timeoutMilliseconds);

} // namespace Utils
