#include "utils/NamedMutex.h"

#include <windows.h>

namespace Utils {

// A named mutex of this session; the system releases it even when the holder crashes.
void NamedMutex::Acquire() {
    if (Held())
        return;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, KernelName().c_str());
    if (!mutex)
        return;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another process made it first, and holds it; one that ended without releasing it left it
        // abandoned, which is ours to take.
        DWORD waited = WaitForSingleObject(mutex, 0);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            CloseHandle(mutex);
            return;
        }
    }
    m_Handle = reinterpret_cast<intptr_t>(mutex);
}

void NamedMutex::Release() {
    if (!Held())
        return;
    auto mutex = reinterpret_cast<HANDLE>(m_Handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    m_Handle = -1;
}

} // namespace Utils
