#include "install/UnInstaller.h"

#include "install/ConsoleRun.h"
#include "install/EarlierInstallation.h"
#include "install/InstallCodes.h"
#include "utils/DebugLog.h"
#include "utils/Folders.h"

namespace {

constexpr wchar_t kUninstallerMissing[] = L"可执行卸载文件不存在";
constexpr wchar_t kUninstallerCrashed[] = L"卸载程序异常退出（";

} // namespace

CUnInstaller::CUnInstaller(ReportCallback callback, std::wstring uninstallerPath, std::wstring uninstallDir)
    : m_Callback(callback), m_UninstallerPath(std::move(uninstallerPath)),
      m_UninstallDir(std::move(uninstallDir)), m_Console(callback) {}

CUnInstaller::~CUnInstaller() {
    m_Worker.reset();
}

void CUnInstaller::Start() {
    m_Worker.reset();
    AdminFacts facts = AdminFacts::Read();
    const wchar_t* adminAct = BoolText(facts.AdminAct);
    const wchar_t* authorizationAct = BoolText(facts.AuthorizationAct);
    // Neither path is quoted and "_?=" stays last, as the uninstaller expects.
    m_CommandLine = m_UninstallerPath + L" /S -adminact=" + adminAct + L" -authorizationact=" +
                    authorizationAct + L" -console=show _?=" + m_UninstallDir;
    m_Arguments = {m_UninstallerPath,
                   L"/S",
                   std::wstring(L"-adminact=") + adminAct,
                   std::wstring(L"-authorizationact=") + authorizationAct,
                   L"-console=show",
                   L"_?=" + m_UninstallDir};
    UTILS_LOG(L"%ls\r\n", m_CommandLine.c_str());
    auto worker = std::make_unique<Utils::Thread>(this, L"UnInstaller", [this](void*) { return Run(); });
    if (!worker->Valid())
        return;
    m_Worker = std::move(worker);
    m_Worker->Resume();
}

uint32_t CUnInstaller::Run() {
    if (!Utils::FileExists(m_UninstallerPath)) {
        emit(UNIST_CODE_FAIL, 1.0, kUninstallerMissing);
        return 0;
    }
    emit(UNIST_CODE_PROGRESS, 0.0);

    // Everything the uninstaller writes is handled, also after a final line; no pause between reads.
    ConsoleRunEnd end = RunWithConsole(m_UninstallerPath, m_CommandLine, m_Arguments, {},
                                       [this](const std::string& line) { return m_Console.ParseLine(line); });
    switch (end.kind) {
    case ConsoleRunEnd::Kind::NotStarted:
        emit(UNIST_CODE_FAIL, 2.0);
        break;
    case ConsoleRunEnd::Kind::Exited:
        emit(UNIST_CODE_SUCCESS, 1.0);
        break;
    case ConsoleRunEnd::Kind::Crashed:
        // An uninstaller that died may have left the earlier installation half removed.
        emit(UNIST_CODE_ERROR, end.exitCode, kUninstallerCrashed + end.signalName + L"）");
        break;
    case ConsoleRunEnd::Kind::FinalLine:
        break;
    }
    return 0;
}

void CUnInstaller::emit(int32_t code, double value, const std::wstring& text) {
    m_Callback(code, value, text.c_str());
}
