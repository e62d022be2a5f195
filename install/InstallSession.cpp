/*
 * Runs one installer window's session. It reads the earlier installation and, when there is one,
 * updates it at once or asks whether to update, open it or close. It checks the chosen directory
 * and its free space, optionally checks the network on a worker thread, and then starts the
 * CDownloadInstaller pipeline. Pipeline and network results arrive on other threads and are
 * re-posted through m_Post, so OnInstallEvent and OnNetworkChecked run on the session's thread.
 * m_PageBeforeInstall, the remembered custom choices and m_PostInstall carry an attempt's state
 * into the retry, failure and finish handlers.
 */
#include "install/InstallSession.h"

#include "config/InstallerConfig.h"
#include "config/Reporting.h"
#include "download/Downloader.h"
#include "install/FailureReport.h"
#include "install/InstallCodes.h"
#include "install/InstallDirectory.h"
#include "install/InstallTexts.h"
#include "install/ProgressText.h"
#include "platform/KnownFolders.h"
#include "platform/PathRule.h"
#include "platform/Shell.h"
#include "utils/Folders.h"
#include "utils/HardDiskManager.h"
#include "utils/Invariant.h"
#include "utils/Network.h"
#include "utils/ProcessFinder.h"

#include <algorithm>

namespace {

// Once the stopwatch passes this many seconds, the fallback progress text switches to the patient
// wording.
constexpr float kPatienceSeconds = 60.0f;

// What the user is told of a failed download's cause, when it is one they can act on.
std::wstring downloadFailureCause(const std::wstring& failureText) {
    struct Cause {
        const wchar_t* failure;
        const wchar_t* message;
    };
    // Matched by exact text. A failure not in this table gives an empty cause, and the view is
    // asked without one.
    static constexpr Cause kCauses[] = {
        {kTextProxyRefused, kTextProxyRefusedMessage},
        {kTextProxyUnreachable, kTextProxyUnreachableMessage},
        {kTextPathBlocked, kTextPathBlockedMessage},
        {kTextBadAddress, kTextBadAddressMessage},
        {kTextRedirectRefused, kTextRedirectRefusedMessage},
        {kTextFolderDenied, kTextFolderDeniedMessage},
    };
    for (const Cause& cause : kCauses)
        if (failureText == cause.failure)
            return cause.message;
    return {};
}

} // namespace

CInstallSession::CInstallSession(InstallView& view, SessionPoster post, FreeSpaceQuery freeSpace)
    : m_View(view), m_Post(std::move(post)), m_FreeSpace(std::move(freeSpace)) {}

// Together with StartInstall's 1 GiB check, a failed query (0 bytes) refuses the installation.
uint64_t CInstallSession::FreeBytesFor(const std::wstring& directory) {
    Utils::HardDiskManager disk; // a failed query leaves 0 bytes: no room
    disk.CheckFreeSpace(directory);
    return disk.m_FreeBytesAvailable;
}

CInstallSession::~CInstallSession() {
    // The pipeline goes first, and its destructor waits for its workers, before the network-check
    // thread is joined.
    m_DownloadInstaller.reset();
    if (m_NetCheckThread)
        m_NetCheckThread->Join();
}

void CInstallSession::Init() {
    // Prepare must run first: it creates the pipeline and reads the registry that DefaultDirectory
    // and ActOnEarlierInstall use.
    Prepare();
    // The administrator facts are read as the window reads them when it fills in the default
    // directory: an update that starts at once hands them to the package.
    DefaultDirectory();
    ActOnEarlierInstall();
}

void CInstallSession::Prepare() {
    m_DownloadInstaller = std::make_unique<CDownloadInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { postEvent(code, value, text); });
    m_Earlier = EarlierInstallation::Read();
    // Read() empties the record when a registered path is refused, so such an installation counts
    // as absent.
    m_HasEarlierInstall = !m_Earlier.InstallPath.empty();
}

void CInstallSession::ActOnEarlierInstall() {
    if (!m_HasEarlierInstall)
        return;
    // With the config's m_InsNew set, the earlier directory is installed into at once, with both
    // shortcuts and without asking.
    if (InstallerConfig::Instance().m_InsNew) {
        StartInstall(m_Earlier.InstallPath, true, true);
        return;
    }
    // A running product is not asked about: the user is told, and the window closes.
    if (Utils::FindProcessByName(kProductExecutable) != 0) {
        showProductRunning();
        m_View.Close();
        return;
    }
    switch (m_View.AskAboutEarlierInstall()) {
    case InstallView::EarlierInstallAnswer::InstallLatest:
        StartInstall(m_Earlier.InstallPath, true, true);
        break;
    case InstallView::EarlierInstallAnswer::OpenProduct:
        m_PostInstall.ProductExecutable = JoinPath(m_Earlier.InstallPath, kProductExecutable);
        Platform::StartProgram(m_PostInstall.ProductExecutable, m_Earlier.InstallPath);
        m_View.Close();
        break;
    case InstallView::EarlierInstallAnswer::Closed:
        m_View.Close();
        break;
    }
}

// The administrator facts are read afresh on each call, so Setup receives the facts that chose
// this directory.
std::wstring CInstallSession::DefaultDirectory() {
    m_AdminFacts = AdminFacts::Read();
    return DefaultInstallDirectory(m_Earlier, m_AdminFacts);
}

std::wstring CInstallSession::CustomDirectory(const std::wstring& fieldText) {
    m_AdminFacts = AdminFacts::Read();
    return CustomInstallDirectory(fieldText, m_Earlier, m_AdminFacts);
}

void CInstallSession::InstallDefault(bool agreementAccepted) {
    ReportClick(kClickInstallDefault);
    // Without accepted terms, the click is reported but no attempt starts.
    if (agreementAccepted)
        StartInstall(DefaultDirectory(), true, true);
}

void CInstallSession::OpenCustomPage() {
    ReportClick(kClickCustomPage);
    SelectPage(InstallPage::Custom);
}

void CInstallSession::InstallCustom(const std::wstring& fieldText, bool desktopShortcut,
                                    bool quickLaunchShortcut) {
    ReportClick(kClickInstallCustom);
    // Kept so that a retry after a failed download repeats the same custom choice.
    m_CustomFieldText = fieldText;
    m_CustomDesktop = desktopShortcut;
    m_CustomQuickLaunch = quickLaunchShortcut;
    StartInstall(CustomDirectory(fieldText), desktopShortcut, quickLaunchShortcut);
}

void CInstallSession::OpenProduct() {
    // The product starts after a pump of the window's messages, which may bring another click here.
    if (m_OpeningProduct)
        return;
    // Set before the pump, so a click that arrives during it returns early.
    m_OpeningProduct = true;
    ReportClick(kClickOpenProduct);
    // The product starts here only when it is to start on the user's request. The window closes
    // either way.
    if (m_PostInstall.StartupStyle == kUserStartup)
        StartProduct(m_PostInstall, [this] { m_View.PumpMessages(); });
    m_View.Close();
}

void CInstallSession::StartInstall(const std::wstring& directory, bool desktopShortcut,
                                   bool quickLaunchShortcut) {
    const InstallerConfig& config = InstallerConfig::Instance();
    // A running uninstaller copy blocks the attempt unless m_InsNew is set. The window closes only
    // when an earlier installation exists; otherwise it stays open.
    if (!config.m_InsNew && Utils::FindProcessByName(kUninstallerCopyName) != 0) {
        showProductRunning();
        if (m_HasEarlierInstall)
            m_View.Close();
        return;
    }
    if (!config.m_InsNew && Utils::FindProcessByName(kProductExecutable) != 0) {
        showProductRunning();
        m_View.Close();
        return;
    }
    // Every path below ends in OnInstallNotification, directly or by posting, and that call
    // enables the button again.
    m_View.EnableInstallButton(false);
    // The directory comes from the field, the registry or the environment: only an absolute path
    // without ".." steps is taken, never one the working directory would complete.
    if (!Platform::IsAcceptedPath(directory) || !Utils::CreateDirectories(directory)) {
        m_View.ShowMessage(InstallView::MessageBox::Warning, kCaptionTip, kTextInvalidPath);
        OnInstallNotification(false);
        return;
    }
    // Less than 1 GiB free refuses the attempt; for example, 0.8 GiB shows the low-space warning.
    if (static_cast<double>(m_FreeSpace(directory)) / Utils::kGiB < 1.0) {
        m_View.ShowMessage(InstallView::MessageBox::Warning, kCaptionTip,
                           m_View.InterfaceText(kLowDiskSpaceTextId));
        OnInstallNotification(false);
        return;
    }
    m_PostInstall.InstallDir = directory;
    // An empty uninstaller path is passed when the earlier installation is kept. UnInstallEp is
    // empty anyway when there is none.
    std::wstring uninstaller = KeepsEarlierInstallation(directory, m_Earlier) ? L"" : m_Earlier.UnInstallEp;
    m_DownloadInstaller->Setup(config.m_DownloadUrl, m_Earlier.InstallPath, uninstaller, directory,
                               desktopShortcut, quickLaunchShortcut, m_AdminFacts.AdminAct,
                               m_AdminFacts.AuthorizationAct, m_View.SelectedLocaleName());
    m_InstallStarted = true;
    if (!config.m_IsCheckNet) {
        // Posted rather than called, so the pipeline starts on the session thread after this
        // returns, as it does after a network check.
        m_Post([this] { OnInstallNotification(true); });
        return;
    }
    // The previous check is joined first, so only one check runs and a running thread's object is
    // never replaced.
    if (m_NetCheckThread)
        m_NetCheckThread->Join();
    // The worker only runs the check; its result is posted back to the session thread.
    m_NetCheckThread = std::make_unique<Utils::Thread>(this, L"ABDEF", [](void* self) {
        auto* session = static_cast<CInstallSession*>(self);
        uint32_t result = Utils::CheckNetwork();
        session->m_Post([session, result] { session->OnNetworkChecked(result); });
        return 0u;
    });
    m_NetCheckThread->Resume();
}

void CInstallSession::OnNetworkChecked(uint32_t result) {
    UTILS_INVARIANT(std::this_thread::get_id() == m_Thread); // the check's answer is posted, never called
    // Only the Online verdict proceeds; any other verdict warns the user and ends the attempt.
    bool online = Utils::NetworkVerdictOf(result) == Utils::NetworkVerdict::Online;
    if (!online)
        m_View.ShowMessage(InstallView::MessageBox::Warning, kCaptionTip, kTextBadNetwork);
    OnInstallNotification(online);
}

void CInstallSession::OnInstallNotification(bool proceed) {
    if (proceed) {
        // Remembered so that the failure handlers can return to the page the attempt was started
        // from.
        m_PageBeforeInstall = m_Page;
        SelectPage(InstallPage::Progress);
        ReportView();
        m_DownloadInstaller->Start();
    } else {
        m_View.AttemptEnded(false);
    }
    m_View.EnableInstallButton(true);
}

void CInstallSession::OnDownloaderStartMessage() {
    if (m_DownloaderStartReported)
        return;
    // Never reset, so the downloader start is reported once per session.
    m_DownloaderStartReported = true;
    ReportTask(kTaskDownloaderStarted, L"", 0.0);
}

void CInstallSession::SelectPage(InstallPage page) {
    m_Page = page;
    m_View.ShowPage(page);
}

void CInstallSession::postEvent(int32_t code, double value, const wchar_t* text) {
    // The text is copied into the posted call, so it does not depend on the worker's pointer after
    // the event returns.
    m_Post([this, code, value, copy = std::wstring(text)] { OnInstallEvent(code, value, copy); });
}

void CInstallSession::OnInstallEvent(int32_t code, double value, const std::wstring& text) {
    UTILS_INVARIANT(std::this_thread::get_id() == m_Thread); // the pipeline's events are posted, never called
    const InstallerConfig& config = InstallerConfig::Instance();
    // The view sees every event before the code-specific handling below.
    m_View.ShowEvent(code, value, text);
    switch (code) {
    case DL_CODE_START:
        OnDownloaderStartMessage(); // once per run, whichever comes first
        m_Stopwatch.Start();
        ReportTask(kTaskDownloadStarted, L"", 0.0);
        break;
    case DL_CODE_PROGRESS:
        // The download fills only its share of the bar: fraction 0.5 with m_DownloadScale 0.3
        // gives 0.15 of the bar.
        showProgress(PercentOf(FractionOf(value) * config.m_DownloadScale));
        break;
    case DL_CODE_SUCCESS:
        ReportTask(kTaskDownloadFinished, L"", m_Stopwatch.Elapsed());
        break;
    case DL_CODE_FAIL:
        onDownloadFailed(value, text);
        break;
    case DL_CODE_MD5:
        // A failed package check is reported to analytics only; no dialog is shown for it.
        ReportTask(kTaskDownloadFailure, ShortFailureText(value, text), 0.0);
        break;
    case IST_CODE_START:
        // For the package to read while it installs; the write after it has finished decides.
        WriteHandOverFiles(m_PostInstall.InstallDir);
        break;
    case IST_CODE_PROGRESS: {
        // Every install event moves the bar on by at least 0.15 of the install share, up to 0.95.
        m_InstallShown = std::max(std::min(m_InstallShown + 0.15, 0.95), FractionOf(value));
        double scale = config.m_DownloadScale;
        showProgress(PercentOf((1.0 - scale) * m_InstallShown + scale));
        break;
    }
    case IST_CODE_SUCCESS:
        onInstallFinished();
        break;
    case IST_CODE_FAIL:
        onInstallFailed(value, text);
        break;
    case IST_CODE_MESSAGE:
        m_View.ShowMessage(InstallView::MessageBox::Info, kCaptionMessage, text);
        break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        onUninstallFailed(text);
        break;
    default:
        // The install facts (directory, executable, startup style, delays, start page) are
        // collected in m_PostInstall.
        m_PostInstall.Apply(code, value, text);
        break;
    }
}

void CInstallSession::showProgress(int percent) {
    // The skin's own format is taken only when it cannot make swprintf read what is not there.
    std::wstring pattern = m_View.ProgressFormat();
    if (!IsProgressFormat(pattern))
        pattern = m_Stopwatch.Elapsed() > kPatienceSeconds ? kTextProgressPatient : kTextProgress;
    // The bar keeps its value within its range, and the text says what the bar shows: a download
    // share above 1 would otherwise read beyond 100 %.
    m_ShownPercent = std::clamp(percent, 0, 100);
    m_View.ShowProgress(m_ShownPercent, FormatProgress(pattern, m_ShownPercent));
}

void CInstallSession::onDownloadFailed(double value, const std::wstring& text) {
    // Building this text measures the disk and, in testing write access, deletes any existing
    // package file.
    ReportTask(kTaskDownloadFailure, DownloadFailureText(value, text, m_DownloadInstaller->PackagePath()),
               0.0);
    InstallView::DownloadFailedAnswer answer = m_View.AskAfterDownloadFailure(downloadFailureCause(text));
    bool retrying = answer == InstallView::DownloadFailedAnswer::Retry;
    // Choosing "Later" closes the window only when an earlier installation exists.
    if (answer == InstallView::DownloadFailedAnswer::Later && m_HasEarlierInstall)
        m_View.Close();
    // A retry repeats the attempt from the Welcome or Custom page it started from; from any other
    // page, it starts nothing.
    InstallPage pageBefore = m_PageBeforeInstall;
    if (retrying && pageBefore == InstallPage::Welcome)
        StartInstall(DefaultDirectory(), true, true);
    else if (retrying && pageBefore == InstallPage::Custom)
        StartInstall(CustomDirectory(m_CustomFieldText), m_CustomDesktop, m_CustomQuickLaunch);
    // The starting page is shown again; a retry's progress page follows when its posted start
    // runs.
    SelectPage(pageBefore);
    if (!retrying)
        m_View.AttemptEnded(false);
}

void CInstallSession::onInstallFinished() {
    // An installation later runs cannot find, or a product without its hand-over file, is not finished:
    // the attempt fails, naming what could not be written, and no half record stays for the next run.
    std::wstring unwritten = RegisterInstallation(m_PostInstall);
    // The hand-over files are written only when registration succeeded. This write, not the one at
    // install start, decides.
    if (unwritten.empty())
        unwritten = WriteHandOverFiles(m_PostInstall.InstallDir);
    if (!unwritten.empty()) {
        // Removes what was registered, so the next run finds no half record.
        ForgetInstallation();
        onInstallFailed(0.0, kTextCannotRecord + unwritten);
        return;
    }
    ReportTask(kTaskInstallSucceeded, L"", m_Stopwatch.Elapsed());
    m_ShownPercent = 100;
    SelectPage(InstallPage::Finished);
    // The product starts on its own only for automatic startup. A timer is set only for a non-zero
    // delay.
    if (m_PostInstall.StartupStyle == kAutoStartup)
        StartProduct(m_PostInstall, [this] { m_View.PumpMessages(); });
    if (m_PostInstall.TopShowDelay != 0)
        m_View.SetTimer(ViewTimer::BringToFront, m_PostInstall.TopShowDelay);
    if (m_PostInstall.FinishCloseDelay != 0)
        m_View.SetTimer(ViewTimer::SelfClose, m_PostInstall.FinishCloseDelay);
    m_View.AttemptEnded(true);
}

void CInstallSession::onInstallFailed(double value, const std::wstring& text) {
    ReportTask(kTaskInstallFailure, ShortFailureText(value, text), 0.0);
    m_View.ShowMessage(InstallView::MessageBox::Warning, kCaptionTip,
                       text.empty() ? kTextInstallFailed : text);
    // The bar is reset only once it has reached 70 %; a lower value stays as shown.
    if (m_ShownPercent >= 70) {
        m_ShownPercent = 0;
        m_View.ShowProgress(0, kTextProgressReset);
    }
    // A failed installation always returns to Welcome, unlike a failed download or uninstall,
    // which return to the starting page.
    SelectPage(InstallPage::Welcome);
    m_View.AttemptEnded(false);
}

void CInstallSession::onUninstallFailed(const std::wstring& text) {
    // An uninstaller others could have changed is named as such; any other failure is taken for the
    // product still running.
    if (text == kTextUninstallerUntrusted)
        m_View.ShowMessage(InstallView::MessageBox::Info, kCaptionTip, text);
    else
        showProductRunning();
    SelectPage(m_PageBeforeInstall);
    if (m_HasEarlierInstall)
        m_View.Close();
    m_View.AttemptEnded(false);
}

void CInstallSession::showProductRunning() {
    m_View.ShowMessage(InstallView::MessageBox::Info, kCaptionTip, kTextProductRunning);
}
