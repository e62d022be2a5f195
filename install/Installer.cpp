/*
 * Builds the setup package's silent call in two forms, one logged text and a list of whole
 * arguments, and hands both to the console runner with Run as the worker's body. Run reports the
 * start. When no package path is set it fails at once. Otherwise it reports zero progress and lets
 * the runner run the package, whose console lines CInstallerConsole turns into events. The
 * switches come from the fields the owner writes before each Start.
 */
#include "install/Installer.h"

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "install/InstallTexts.h"
#include "utils/CommandLine.h"

namespace {

// A package that died installed nothing that may be registered: its crash is a failure.
constexpr ConsoleRunner::EndEvents kEndEvents{.notStarted = IST_CODE_FAIL,
                                              .exited = IST_CODE_SUCCESS,
                                              .crashed = IST_CODE_FAIL,
                                              .crashedText = kTextPackageCrashed};

// The package path without the double quotes that enclose it on the command line.
std::wstring unquoted(const std::wstring& path) {
    // Both ends must hold a quote. For example, "\"C:\\a b\\setup.exe\"" becomes C:\a b\setup.exe,
    // while a path with one quote is kept as it is.
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
        return path.substr(1, path.size() - 2);
    return path;
}

} // namespace

// Declaration order builds m_Console before m_Runner, so the runner is given a console that
// already exists.
CInstaller::CInstaller(ReportCallback callback, std::wstring packagePath, std::wstring installDir,
                       bool quickLaunchShortcut, bool desktopShortcut, bool adminAct)
    : m_InstallDir(std::move(installDir)), m_QuickLaunchShortcut(quickLaunchShortcut),
      m_DesktopShortcut(desktopShortcut), m_AdminAct(adminAct), m_PackagePath(std::move(packagePath)),
      m_Console(std::move(callback)),
      m_Runner(m_Console, L"ABDEF", {.paced = true, .stopAtFinalLine = true}, kEndEvents) {}

void CInstaller::Start() {
    m_Runner.Start({BuildCommandLine(), BuildArguments()}, [this] { return Run(); });
}

std::wstring CInstaller::BuildCommandLine() const {
    // Here the package path keeps its quotes, since the whole call is a single text.
    std::wstring line = m_PackagePath + L" /S -console=show -version=1.0.0";
    line += std::wstring(L" -adminact=") + BoolText(m_AdminAct);
    line += std::wstring(L" -authorizationact=") + BoolText(m_AuthorizationAct);
    line += std::wstring(L" -dsc=") + BoolText(m_DesktopShortcut);
    line += std::wstring(L" -ssc=") + BoolText(m_QuickLaunchShortcut);
    // The language is quoted in the text form, so a name with blanks stays one switch.
    if (!m_InstallLanguage.empty())
        line += L" -inslang=\"" + m_InstallLanguage + L"\"";
    // The configured extra text is appended here unchanged, after the language and before the
    // directory, in the same order as in BuildArguments.
    const std::wstring& extra = InstallerConfig::Instance().m_InstCmd;
    if (!extra.empty())
        line += L" " + extra;
    // The directory is given twice, first quoted as -instdir, then unquoted as /D= at the very end
    // of the line.
    if (!m_InstallDir.empty()) {
        line += L" -instdir=\"" + m_InstallDir + L"\"";
        line += L" /D=" + m_InstallDir;
    }
    return line;
}

std::vector<std::wstring> CInstaller::BuildArguments() const {
    std::vector<std::wstring> arguments{unquoted(m_PackagePath),
                                        L"/S",
                                        L"-console=show",
                                        L"-version=1.0.0",
                                        std::wstring(L"-adminact=") + BoolText(m_AdminAct),
                                        std::wstring(L"-authorizationact=") + BoolText(m_AuthorizationAct),
                                        std::wstring(L"-dsc=") + BoolText(m_DesktopShortcut),
                                        std::wstring(L"-ssc=") + BoolText(m_QuickLaunchShortcut)};
    if (!m_InstallLanguage.empty())
        arguments.push_back(L"-inslang=" + m_InstallLanguage);
    // Unlike the text form, the extra text becomes separate arguments, split as a Windows program
    // splits its command line.
    for (std::wstring& extra : Utils::SplitCommandLine(InstallerConfig::Instance().m_InstCmd))
        arguments.push_back(std::move(extra));
    if (!m_InstallDir.empty()) {
        // No quotes are added here, because each argument reaches the package whole, blanks
        // included.
        arguments.push_back(L"-instdir=" + m_InstallDir);
        arguments.push_back(L"/D=" + m_InstallDir);
    }
    return arguments;
}

uint32_t CInstaller::Run() {
    m_Console.Report(IST_CODE_START, 0.0);
    // With no package there is nothing to run: the failure is reported with value 1.0 and the
    // worker ends. It returns 0 in both cases.
    if (m_PackagePath.empty()) {
        m_Console.Report(IST_CODE_FAIL, 1.0);
        return 0;
    }
    m_Console.Report(IST_CODE_PROGRESS, 0.0);
    m_Runner.RunProgram();
    return 0;
}
