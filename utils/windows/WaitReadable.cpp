#include "utils/WaitReadable.h"

#include <windows.h>

#include <io.h>

namespace Utils {
namespace {

// Anonymous pipes cannot be waited on; their content is looked at every few milliseconds instead.
constexpr DWORD kLookMilliseconds = 5;

// Data waiting, or the pipe's end (every writer gone), or an error: a read will not block.
bool readable(int descriptor) {
    auto pipe = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (pipe == INVALID_HANDLE_VALUE)
        return true;
    DWORD waiting = 0;
    return !PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
}

} // namespace

std::vector<bool> WaitReadable(const std::vector<int>& descriptors, int timeoutMilliseconds) {
    const ULONGLONG start = GetTickCount64();
    std::vector<bool> ready(descriptors.size(), false);
    while (true) {
        bool any = false;
        for (size_t i = 0; i < descriptors.size(); ++i) {
            ready[i] = descriptors[i] >= 0 && readable(descriptors[i]);
            any = any || ready[i];
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (any || (timeoutMilliseconds >= 0 && elapsed >= static_cast<ULONGLONG>(timeoutMilliseconds)))
            return ready;
        Sleep(kLookMilliseconds);
    }
}

} // namespace Utils
