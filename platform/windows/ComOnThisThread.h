#pragma once

#include <objbase.h>

namespace Platform {

// COM on the calling thread for the lifetime of the object, in the given threading model; a thread
// that already has COM in another model keeps it (and the object then undoes nothing).
class ComOnThisThread {
public:
    explicit ComOnThisThread(DWORD model) : m_Initialised(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    ~ComOnThisThread() {
        if (m_Initialised)
            CoUninitialize();
    }
    ComOnThisThread(const ComOnThisThread&) = delete;
    ComOnThisThread& operator=(const ComOnThisThread&) = delete;

private:
    bool m_Initialised;
};

} // namespace Platform
