#pragma once

#include "install/ConsoleProtocol.h"
#include "install/ConsoleSide.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The setup package's side of the console protocol: its sixteen keys, the events they give, and the
// code page the package's output is written in.
class CInstallerConsole final : public ConsoleSide {
public:
    explicit CInstallerConsole(ReportCallback callback);

    int Parse(const std::wstring& text) override;

    const std::array<int32_t, 3>& InstalledVersion() const { return m_InstalledVersion; }

private:
    static const ConsoleProtocol::KeyAction<CInstallerConsole> kKeys[16];

    // A key whose value is the event's text.
    template <int32_t Code> int onText(std::wstring_view value);
    // "TopShowDetention" and "FinsihCloseDetention": a delay in milliseconds.
    template <int32_t Code> int onDelay(std::wstring_view value);
    int onInstallVersion(std::wstring_view value);
    int onExePath(std::wstring_view value);
    int onStartupStyle(std::wstring_view value);
    int onEncode(std::wstring_view value);

    std::array<int32_t, 3> m_InstalledVersion{0, 0, 0};
};
