#pragma once

#include "install/ConsoleProtocol.h"
#include "install/ConsoleSide.h"

#include <string>
#include <string_view>

// The uninstaller's side of the console protocol: the reduced table of four keys.
class CUnInstallerConsole final : public ConsoleSide {
public:
    explicit CUnInstallerConsole(ReportCallback callback);

    int Parse(const std::wstring& text) override;

private:
    static const ConsoleProtocol::KeyAction<CUnInstallerConsole> kKeys[4];

    int onEncode(std::wstring_view value);
};
