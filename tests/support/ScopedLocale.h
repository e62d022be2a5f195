#pragma once

#include <clocale>
#include <string>

// Switches the C library's character type (the system code page of paths) for one test and puts the
// previous one back at its end. Tests run one per process, so no other thread sees the change.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : m_Saved(std::setlocale(LC_CTYPE, nullptr)) {
        m_Active = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_CTYPE, m_Saved.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the system has no such locale.
    bool active() const { return m_Active; }

private:
    std::string m_Saved;
    bool m_Active = false;
};
