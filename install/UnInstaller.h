#pragma once

#include "download/Downloader.h"
#include "install/ConsoleRunner.h"
#include "install/UnInstallerConsole.h"

#include <cstdint>
#include <string>

// Runs a copy of an earlier installation's uninstaller silently and turns its console lines into
// uninstall events (5002 to 5005). Created for one uninstall and run once; the copy is removed once
// the uninstaller has ended.
class CUnInstaller {
public:
    // `uninstallerPath`: the copy to run; `uninstallDir`: the earlier installation's directory.
    CUnInstaller(ReportCallback callback, std::wstring uninstallerPath, std::wstring uninstallDir);

    // Builds the command line with the administrator facts of this moment and runs the uninstaller
    // on a new worker ("UnInstaller"); returns at once.
    void Start();

    // Handles decoded console text; see CUnInstallerConsole::Parse.
    int Parse(const std::wstring& text) { return m_Console.Parse(text); }

    // The worker's body: runs the uninstaller and reads everything it writes. Returns 0.
    uint32_t Run();

    const std::wstring& CommandLine() const { return m_Runner.CommandLine(); }

private:
    std::wstring m_UninstallerPath;
    std::wstring m_UninstallDir;
    CUnInstallerConsole m_Console;
    ConsoleRunner m_Runner; // last: its worker uses everything above, so it is joined first
};
