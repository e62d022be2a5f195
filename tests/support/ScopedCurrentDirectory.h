#pragma once

#include <filesystem>

// Makes `directory` the process's current directory for one test and puts the previous one back at its
// end, however the test ends.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& directory)
        : m_Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~ScopedCurrentDirectory() {
        std::error_code ignored; // a destructor must not throw; the folder was current a moment ago
        std::filesystem::current_path(m_Previous, ignored);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path m_Previous;
};
