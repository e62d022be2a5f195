#pragma once

#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets or removes environment variables for one test and puts the previous values back at its end.
// The only way a test changes the environment, so that every change is undone.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // One variable set (or removed, with nullopt) from the start.
    ScopedEnvironment(const std::string& name, const std::optional<std::string>& value) {
        Assign(name, value);
    }
    ~ScopedEnvironment() {
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it) {
            if (it->second)
                TestSupport::SetVariable(it->first, *it->second);
            else
                TestSupport::UnsetVariable(it->first);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value) {
        save(name);
        TestSupport::SetVariable(name, value);
    }
    void Unset(const std::string& name) {
        save(name);
        TestSupport::UnsetVariable(name);
    }
    // Set when there is a value, removed when there is none.
    void Assign(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            Set(name, *value);
        else
            Unset(name);
    }

private:
    void save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        m_Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};
