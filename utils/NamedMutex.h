#pragma once

#include <cstdint>
#include <string>

namespace Utils {

// A name that only one process of this user can hold at a time: the single-instance lock. Held from
// Acquire until Release or destruction; the system lets go of it when the process ends, even by a crash.
// It lives where only this user can make it, so no other user can take it first: on Linux a lock file
// in the runtime folder (XDG_RUNTIME_DIR) when that is a folder of this user that nobody else may
// write, else in the home folder on the same terms (no lock without either); on Windows a mutex of the
// session whose name carries the user's id, open to this user and the system only, and counted only
// when this user made it.
class NamedMutex {
public:
    explicit NamedMutex(std::wstring name) : m_Name(std::move(name)) {}
    ~NamedMutex() { Release(); }
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Takes the name if this object does not hold it yet. Afterwards Held() is false when another
    // process holds it (or it could not be made).
    void Acquire();
    void Release();
    bool Held() const { return m_Handle >= 0; }

    // The name of the lock: a fixed prefix, then the given name (on Windows the user's id follows).
    std::wstring KernelName() const { return L"D1A547DB89C0BC61_" + m_Name; }

private:
    std::wstring m_Name;
    std::intptr_t m_Handle{-1}; // a descriptor on Linux, a handle on Windows
};

} // namespace Utils
