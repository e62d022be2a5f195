#include "install/Installer.h"

#include "config/InstallerConfig.h"
#include "install/ConsoleRun.h"
#include "install/InstallCodes.h"
#include "utils/CommandLine.h"
#include "utils/DebugLog.h"

namespace {

constexpr wchar_t kPackageCrashed[] = L"安装包异常退出（";

// The package path without the double quotes that enclose it on the command line.
std::wstring unquoted(const std::wstring& path) {
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
        return path.substr(1, path.size() - 2);
    return path;
}

} // namespace

CInstaller::CInstaller(ReportCallback callback, std::wstring packagePath, std::wstring installDir,
                       bool quickLaunchShortcut, bool desktopShortcut, bool adminAct)
    : m_InstallDir(std::move(installDir)), m_QuickLaunchShortcut(quickLaunchShortcut),
      m_DesktopShortcut(desktopShortcut), m_AdminAct(adminAct), m_Callback(callback),
      m_PackagePath(std::move(packagePath)), m_Console(callback) {}

CInstaller::~CInstaller() {
    m_Worker.reset();
}

void CInstaller::Start() {
    // The earlier run reads the command line and the arguments until it ends.
    m_Worker.reset();
    m_CommandLine = BuildCommandLine();
    m_Arguments = BuildArguments();
    UTILS_LOG(L"%ls\r\n", m_CommandLine.c_str());
    auto worker = std::make_unique<Utils::Thread>(this, L"ABDEF", [this](void*) { return Run(); });
    if (!worker->Valid())
        return;
    m_Worker = std::move(worker);
    m_Worker->Resume();
}

std::wstring CInstaller::BuildCommandLine() const {
    std::wstring line = m_PackagePath + L" /S -console=show -version=1.0.0";
    line += std::wstring(L" -adminact=") + BoolText(m_AdminAct);
    line += std::wstring(L" -authorizationact=") + BoolText(m_AuthorizationAct);
    line += std::wstring(L" -dsc=") + BoolText(m_DesktopShortcut);
    line += std::wstring(L" -ssc=") + BoolText(m_QuickLaunchShortcut);
    if (!m_InstallLanguage.empty())
        line += L" -inslang=\"" + m_InstallLanguage + L"\"";
    const std::wstring& extra = InstallerConfig::Instance().m_InstCmd;
    if (!extra.empty())
        line += L" " + extra;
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
    for (std::wstring& extra : Utils::SplitCommandLine(InstallerConfig::Instance().m_InstCmd))
        arguments.push_back(std::move(extra));
    if (!m_InstallDir.empty()) {
        arguments.push_back(L"-instdir=" + m_InstallDir);
        arguments.push_back(L"/D=" + m_InstallDir);
    }
    return arguments;
}

uint32_t CInstaller::Run() {
    emit(IST_CODE_START, 0.0);
    if (m_PackagePath.empty()) {
        emit(IST_CODE_FAIL, 1.0);
        return 0;
    }
    emit(IST_CODE_PROGRESS, 0.0);

    ConsoleRunEnd end = RunWithConsole(unquoted(m_PackagePath), m_CommandLine, m_Arguments,
                                       {.paced = true, .stopAtFinalLine = true},
                                       [this](const std::string& line) { return m_Console.ParseLine(line); });
    switch (end.kind) {
    case ConsoleRunEnd::Kind::NotStarted:
        emit(IST_CODE_FAIL, 2.0);
        break;
    case ConsoleRunEnd::Kind::Exited:
        emit(IST_CODE_SUCCESS, 1.0);
        break;
    case ConsoleRunEnd::Kind::Crashed:
        // A package that died installed nothing that may be registered.
        emit(IST_CODE_FAIL, end.exitCode, kPackageCrashed + end.signalName + L"）");
        break;
    case ConsoleRunEnd::Kind::FinalLine:
        break;
    }
    return 0;
}

void CInstaller::emit(int32_t code, double value, const std::wstring& text) {
    m_Callback(code, value, text.c_str());
}
