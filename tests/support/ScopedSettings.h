#pragma once

#include "config/InstallerConfig.h"

#include <functional>

// Publishes a copy of the current settings changed by `adjust`, for a test that puts the earlier
// settings back itself.
inline void PublishAdjustedSettings(const std::function<void(InstallerConfig&)>& adjust) {
    InstallerConfig own = InstallerConfig::Instance();
    adjust(own);
    InstallerConfig::Publish(std::move(own));
}

// Settings of one test's own: a copy of the process-wide snapshot changed by `adjust`, published for
// the test's length; the earlier settings are published again at its end.
class ScopedSettings {
public:
    explicit ScopedSettings(const std::function<void(InstallerConfig&)>& adjust)
        : m_Earlier(InstallerConfig::Instance()) {
        PublishAdjustedSettings(adjust);
    }
    ~ScopedSettings() { InstallerConfig::Publish(m_Earlier); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    InstallerConfig m_Earlier;
};
