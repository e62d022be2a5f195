#include "install/UnInstaller.h"

#include "install/EarlierInstallation.h"
#include "install/InstallCodes.h"
#include "install/InstallTexts.h"
#include "utils/Folders.h"

namespace {

// An uninstaller that died may have left the earlier installation half removed: its crash is an error.
constexpr ConsoleRunner::EndEvents kEndEvents{.notStarted = UNIST_CODE_FAIL,
                                              .exited = UNIST_CODE_SUCCESS,
                                              .crashed = UNIST_CODE_ERROR,
                                              .crashedText = kTextUninstallerCrashed};

// Everything the uninstaller writes is handled, also after a final line; no pause between reads.
constexpr ConsoleReading kReading{};

} // namespace

CUnInstaller::CUnInstaller(ReportCallback callback, std::wstring uninstallerPath, std::wstring uninstallDir)
    : m_UninstallerPath(std::move(uninstallerPath)), m_UninstallDir(std::move(uninstallDir)),
      m_Console(std::move(callback)), m_Runner(m_Console, L"UnInstaller", kReading, kEndEvents) {}

void CUnInstaller::Start() {
    AdminFacts facts = AdminFacts::Read();
    const wchar_t* adminAct = BoolText(facts.AdminAct);
    const wchar_t* authorizationAct = BoolText(facts.AuthorizationAct);
    // Neither path is quoted and "_?=" stays last, as the uninstaller expects.
    std::wstring commandLine = m_UninstallerPath + L" /S -adminact=" + adminAct + L" -authorizationact=" +
                               authorizationAct + L" -console=show _?=" + m_UninstallDir;
    std::vector<std::wstring> arguments{m_UninstallerPath,
                                        L"/S",
                                        std::wstring(L"-adminact=") + adminAct,
                                        std::wstring(L"-authorizationact=") + authorizationAct,
                                        L"-console=show",
                                        L"_?=" + m_UninstallDir};
    m_Runner.Start({std::move(commandLine), std::move(arguments)}, [this] { return Run(); });
}

uint32_t CUnInstaller::Run() {
    if (!Utils::FileExists(m_UninstallerPath)) {
        m_Console.Report(UNIST_CODE_FAIL, 1.0, kTextUninstallerMissing);
        return 0;
    }
    m_Console.Report(UNIST_CODE_PROGRESS, 0.0);
    m_Runner.RunProgram();
    // The copy served this run only; a later uninstall makes its own.
    Utils::RemoveFile(m_UninstallerPath);
    return 0;
}
