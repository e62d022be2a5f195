#include "install/DownloadInstaller.h"

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "install/InstallTexts.h"
#include "install/Installer.h"
#include "install/Registration.h"
#include "install/UnInstaller.h"
#include "platform/KnownFolders.h"
#include "utils/DebugLog.h"
#include "utils/Executable.h"
#include "utils/Folders.h"
#include "utils/ProcessFinder.h"
#include "utils/TrustedProgram.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kProductPoll{100};

// A fresh copy of the earlier installation's uninstaller in our private temporary folder, which the
// uninstaller cannot remove with its own folder; empty when none could be made. A copy left by an
// earlier run is never the one that runs.
std::wstring copyUninstaller(const std::wstring& uninstaller) {
    const std::wstring tempDir = Utils::GetTempDir();
    if (tempDir.empty())
        return {};
    const std::wstring copy = tempDir + kUninstallerCopyName;
    if (!Utils::RemoveFile(copy) || !Utils::CopyProgram(uninstaller, copy)) {
        UTILS_LOG(L"cannot copy the uninstaller to %ls\r\n", copy.c_str());
        return {};
    }
    return copy;
}

// The package of the previous clean-up, shared by every pipeline of the process.
std::mutex g_RememberedLock;
std::wstring g_RememberedPackage;

// Where the package is stored: where only this user can write, so that the package that was checked
// is the package that runs. Empty when no such folder can be had.
std::wstring packagePath() {
    const std::wstring tempDir = Utils::GetTempDir();
    return tempDir.empty() ? tempDir
                           : tempDir + L"__Package_" + InstallerConfig::Instance().m_ProductKey + L".exe";
}

} // namespace

CDownloadInstaller::CDownloadInstaller(ReportCallback callback) : m_Callback(std::move(callback)) {}

CDownloadInstaller::~CDownloadInstaller() {
    {
        std::lock_guard lock(m_StageLock);
        m_Stopping = true;
    }
    if (m_ProductWait)
        m_ProductWait->Join();
    m_Downloader.reset();
    m_Installer.reset();
    m_UnInstaller.reset();
}

void CDownloadInstaller::Setup(const std::wstring& url, const std::wstring& previousInstallPath,
                               const std::wstring& uninstallerPath, const std::wstring& installDir,
                               bool desktopShortcut, bool quickLaunchShortcut, bool adminAct,
                               bool authorizationAct, const std::wstring& installLanguage) {
    m_Url = url;
    m_PreviousInstallPath = previousInstallPath;
    m_UninstallerPath = uninstallerPath;
    m_InstallDir = installDir;
    m_DesktopShortcut = desktopShortcut;
    m_QuickLaunchShortcut = quickLaunchShortcut;
    m_AdminAct = adminAct;
    m_AuthorizationAct = authorizationAct;
    m_InstallLanguage = installLanguage;
}

void CDownloadInstaller::Start() {
    const InstallerConfig& config = InstallerConfig::Instance();
    {
        std::lock_guard lock(m_FieldLock);
        m_PackagePath = packagePath();
    }
    UTILS_LOG(L"DL_TYPE=%d\r\n", config.m_DownloadType);

    // Workers made for another directory would download to and run the package from there.
    if (m_Downloader && m_WorkersPackagePath != m_PackagePath) {
        m_Downloader.reset();
        m_Installer.reset();
    }
    if (!m_Downloader) {
        m_Downloader = CreateDownloader(
            DownloadTypeOf(config.m_DownloadType),
            [this](int32_t code, double value, const wchar_t* text) { onDownloadEvent(code, value, text); },
            m_Url, m_PackagePath);
    }
    if (!m_Installer) {
        m_Installer = std::make_unique<CInstaller>(
            [this](int32_t code, double value, const wchar_t* text) { onInstallEvent(code, value, text); },
            L"\"" + m_PackagePath + L"\"", m_InstallDir, m_QuickLaunchShortcut, m_DesktopShortcut,
            m_AdminAct);
        m_WorkersPackagePath = m_PackagePath;
    }
    m_Installer->m_InstallDir = m_InstallDir;
    m_Installer->m_DesktopShortcut = m_DesktopShortcut;
    m_Installer->m_QuickLaunchShortcut = m_QuickLaunchShortcut;
    m_Installer->m_AdminAct = m_AdminAct;
    m_Installer->m_AuthorizationAct = m_AuthorizationAct;
    m_Installer->m_InstallLanguage = m_InstallLanguage;

    // The earlier installation is removed only once the new package is here and checked, so that a
    // failed download leaves the user with what they had.
    m_UninstallPending = !m_UninstallerPath.empty() && Utils::FileExists(m_UninstallerPath);
    if (m_PackagePath.empty()) {
        UTILS_LOG(L"no private temporary folder for the package\r\n");
        onDownloadEvent(DL_CODE_FAIL, 0.0, kTextFolderDenied);
        return;
    }
    m_Downloader->Start();
}

void CDownloadInstaller::startInstall() {
    if (!m_UninstallPending) {
        m_Installer->Start();
        return;
    }
    // Someone who could change the earlier installation's uninstaller could run anything with our rights.
    if (!Utils::IsTrustedProgram(m_UninstallerPath)) {
        UTILS_LOG(L"%ls may be changed by others; not run\r\n", m_UninstallerPath.c_str());
        onUninstallEvent(UNIST_CODE_FAIL, 1.0, kTextUninstallerUntrusted);
        return;
    }
    m_UnInstaller = std::make_unique<CUnInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { onUninstallEvent(code, value, text); },
        copyUninstaller(m_UninstallerPath), Platform::DirectoryOf(m_UninstallerPath));
    if (!InstallerConfig::Instance().m_InsNew) {
        m_UnInstaller->Start();
        return;
    }
    // The product must have exited before its uninstaller runs, but a product that never exits must
    // not hold the installation forever. The wait happens on a worker so that the caller's thread
    // stays responsive.
    if (m_ProductWait)
        m_ProductWait->Join();
    m_ProductWait = std::make_unique<Utils::Thread>(this, L"ProductWait", [](void* self) {
        auto* pipeline = static_cast<CDownloadInstaller*>(self);
        const auto deadline = std::chrono::steady_clock::now() + pipeline->m_ProductWaitLimit;
        bool running = Utils::FindProcessByName(kProductExecutable) != 0;
        while (running && !pipeline->m_Stopping && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kProductPoll);
            running = Utils::FindProcessByName(kProductExecutable) != 0;
        }
        pipeline->startStage([pipeline, running] {
            if (running)
                pipeline->onUninstallEvent(UNIST_CODE_FAIL, 1.0, kTextProductRunning);
            else
                pipeline->m_UnInstaller->Start();
        });
        return 0u;
    });
    m_ProductWait->Resume();
}

template <typename Stage> void CDownloadInstaller::startStage(Stage stage) {
    std::lock_guard lock(m_StageLock);
    if (!m_Stopping)
        stage();
}

void CDownloadInstaller::onDownloadEvent(int32_t code, double value, const wchar_t* text) {
    m_Callback(code, value, text);
    switch (code) {
    case DL_CODE_START:
        Utils::CreateDirectories(installDir());
        UTILS_LOG(L"DL_CODE_START\r\n");
        break;
    case DL_CODE_PROGRESS:
        UTILS_LOG(L"DL_CODE_PROGRESS\r\n");
        break;
    case DL_CODE_SUCCESS:
        UTILS_LOG(L"DOWNLOAD_SUCCESS\r\n");
        startStage([this] { startInstall(); });
        UTILS_LOG(L"DL_CODE_SUCCESS\r\n");
        break;
    case DL_CODE_FAIL:
        cleanUpPackage();
        UTILS_LOG(L"DL_CODE_FAIL\r\n");
        break;
    case DL_CODE_RETRY:
        UTILS_LOG(L"DL_CODE_RETRY\r\n");
        startStage([this] { m_Downloader->Start(); });
        break;
    default:
        break;
    }
}

void CDownloadInstaller::onUninstallEvent(int32_t code, double value, const wchar_t* text) {
    m_Callback(code, value, text);
    switch (code) {
    case UNIST_CODE_PROGRESS:
        UTILS_LOG(L"UNIST_CODE_PROGRESS\r\n");
        break;
    case UNIST_CODE_SUCCESS:
        UTILS_LOG(L"UNIST_CODE_SUCCESS\r\n");
        // The earlier product is gone: should the new one fail, no record may still offer it.
        if (!ForgetInstallation())
            UTILS_LOG(L"the earlier installation's record stays\r\n");
        startStage([this] { m_Installer->Start(); });
        break;
    case UNIST_CODE_FAIL:
        cleanUpPackage();
        UTILS_LOG(L"UNIST_CODE_FAIL\r\n");
        break;
    case UNIST_CODE_ERROR:
        cleanUpPackage();
        UTILS_LOG(L"UNIST_CODE_ERROR\r\n");
        break;
    default:
        break;
    }
}

void CDownloadInstaller::onInstallEvent(int32_t code, double value, const wchar_t* text) {
    m_Callback(code, value, text);
    switch (code) {
    case IST_CODE_START:
        UTILS_LOG(L"IST_CODE_START\r\n");
        break;
    case IST_CODE_SUCCESS:
        cleanUpPackage();
        UTILS_LOG(L"INSTALL_SUCCESS\r\n");
        break;
    case IST_CODE_FAIL:
        cleanUpPackage();
        UTILS_LOG(L"IST_CODE_FAIL\r\n");
        break;
    default:
        break;
    }
}

void CDownloadInstaller::cleanUpPackage() {
    std::wstring package = PackagePath();
    Utils::RemoveFile(package);
    std::lock_guard lock(g_RememberedLock);
    if (!g_RememberedPackage.empty())
        Utils::RemoveFile(g_RememberedPackage);
    g_RememberedPackage = package;
}

std::wstring CDownloadInstaller::PackagePath() const {
    std::lock_guard lock(m_FieldLock);
    return m_PackagePath;
}

std::wstring CDownloadInstaller::installDir() const {
    std::lock_guard lock(m_FieldLock);
    return m_InstallDir;
}
