/*
 * The installer's main window, built from the MainWnd.xml layout, which finds its named controls
 * and serves as the InstallView through which a CInstallSession shows pages, progress, messages
 * and questions. InitWindow sets up controls and language before creating the session, and the
 * destructor destroys the session first. Work from other threads reaches the window through
 * m_Post, which queues a function in the shared m_Posted list and posts kInstallEventMessage;
 * HandleCustomMessage runs one queued function per message on the window's thread. Clicks and
 * selection changes go to the session or change control states, and page changes swap the
 * background, title tab and animations.
 */
#include "ui/MainWnd.h"

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "platform/FolderPicker.h"
#include "platform/Shell.h"
#include "platform/TextCodec.h"
#include "platform/window/WindowSystem.h"
#include "ui/InstallerControls.h"
#include "ui/Language.h"
#include "ui/MessageBoxWnd.h"
#include "ui/SequenceAnimation.h"
#include "ui/SequenceLabelUI.h"
#include "uilib/SkinResources.h"
#include "uilib/WindowIcon.h"
#include "uilib/controls/CheckBoxUI.h"
#include "uilib/controls/ComboUI.h"
#include "uilib/controls/ContainerUI.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/controls/ProgressUI.h"
#include "uilib/controls/TabLayoutUI.h"
#include "utils/MessagePump.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace UiLib {

namespace {

constexpr int kIconResource = 145;
constexpr const wchar_t* kProductName = L"Tovaclip";
// Relative to the skin's resource path and written with backslashes; ShowEvent turns a copy into
// '/' form only for the existence check.
constexpr const wchar_t* kFinishedBar = L"res\\mainWnd\\installPrg3.png";

// A ViewTimer's value is used directly as the timer id, and Notify compares incoming timer
// messages against the same values.
constexpr unsigned timerId(ViewTimer timer) {
    return static_cast<unsigned>(timer);
}

// The page the main tab shows; none without the tab, or when the skin shows a page of its own.
std::optional<InstallPage> shownPage(CTabLayoutUI* tab) {
    // Tab indices at or past kInstallPageCount belong to pages the skin adds, so they give no
    // InstallPage.
    const int index = tab ? tab->GetCurSel() : -1;
    if (index < 0 || index >= kInstallPageCount)
        return std::nullopt;
    return static_cast<InstallPage>(index);
}

// The background of the window for each page.
const wchar_t* PageBackground(std::optional<InstallPage> page) {
    // No page counts as Welcome, so skin pages use bg1.png.
    switch (page.value_or(InstallPage::Welcome)) {
    case InstallPage::Custom:
        return L"res\\mainWnd\\bg2.png";
    case InstallPage::Progress:
        return L"res\\mainWnd\\bg3.png";
    case InstallPage::Finished:
        return L"res\\mainWnd\\bg4.png";
    case InstallPage::Welcome:
        break;
    }
    return L"res\\mainWnd\\bg1.png";
}

} // namespace

CMainWnd::CMainWnd()
    : CUiFrame(FrameParams{ResourceType::ZipResource, 147, {}, L"MainWnd.xml", L"MainWnd"}) {}

CMainWnd::~CMainWnd() {
    // The pipeline's workers and the network check end before the window they post to.
    m_Session.reset();
}

template <typename Control> Control* CMainWnd::Find(const wchar_t* name) {
    // Gives null when the control is missing or of another type; the code below tests each pointer
    // before using it.
    return dynamic_cast<Control*>(m_Manager.FindControl(name));
}

bool CMainWnd::IsChecked(CCheckBoxUI* box) const {
    // A missing box counts as unchecked.
    return box && box->GetCheck();
}

std::unique_ptr<CControlUI> CMainWnd::CreateControl(const std::wstring& className) {
    return CreateInstallerControl(className);
}

void CMainWnd::InitWindow() {
    CUiFrame::InitWindow();
    SetWindowIconFromResource(m_hWnd, kIconResource);

    m_WinCtn = Find<CContainerUI>(L"winCtn");
    m_TitleTab = Find<CTabLayoutUI>(L"titleTabLt");
    m_MainTab = Find<CTabLayoutUI>(L"mainTabLt");
    m_TitleGroup = m_Manager.FindControl(L"titleGrpCtn");
    m_BackBtn = m_Manager.FindControl(L"backBtn");
    m_TipLbl = m_Manager.FindControl(L"tipLbl");
    m_TreatyCb = Find<CCheckBoxUI>(L"treatyCb");
    m_TreatyBtn = Find<CCheckBoxUI>(L"treatyBtn");
    m_ServiceCb = Find<CCheckBoxUI>(L"serviceCb");
    m_DefaultInstallBtn = m_Manager.FindControl(L"defaultInstallBtn");
    m_CustomeBtn = m_Manager.FindControl(L"customeBtn");
    m_InstallDirEdit = m_Manager.FindControl(L"installDirEdit");
    m_CreateDSCb = Find<CCheckBoxUI>(L"createDSCb");
    m_CreateQSCb = Find<CCheckBoxUI>(L"createQSCb");
    m_CustomeInstallBtn = m_Manager.FindControl(L"customeInstallBtn");
    m_ProgressAnLb = m_Manager.FindControl(L"progressAnLb");
    m_ProgressLb = Find<CLabelUI>(L"progressLb");
    m_InstallPrg = Find<CProgressUI>(L"installPrg");
    m_SoftNameLbl = Find<CLabelUI>(L"softNameLbl");
    m_InstallLogo = m_Manager.FindControl(L"installLogo");
    m_FinishedLbl = m_Manager.FindControl(L"finishedLbl");
    m_LanguageCombo = Find<CComboUI>(L"languageCombo");

    // A negative index in the configuration means none was set, so the user's interface language
    // is detected instead.
    m_LanguageIndex = InstallerConfig::Instance().m_LanguageIndex;
    if (m_LanguageCombo) {
        // The choice arrives as "itemselect", which applies it.
        const int index = m_LanguageIndex >= 0 ? m_LanguageIndex : DetectLanguageIndex();
        const int shown = m_LanguageCombo->GetCurSel();
        // When the selection fails, or the combo already shows that index, no itemselect arrives,
        // so the language is applied directly; for example, index 5 with the combo already at 5 is
        // applied here.
        if (!m_LanguageCombo->SelectItem(index) || shown == index)
            SelectLanguage(index);
    }

    // Each label is given exactly the width the product name measures in that label's own font.
    for (const wchar_t* name : {L"softNameLbl", L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"}) {
        if (auto* label = Find<CLabelUI>(name)) {
            const Platform::Font& font = m_Manager.Defaults().GetFont(label->GetFont());
            label->SetFixedWidth(Platform::MeasureText(kProductName, font).width);
            label->SetText(kProductName);
        }
    }

    // Work for this thread arrives as a window message; the handle is taken now, so that other
    // threads never read the window's fields.
    m_Post = [window = m_hWnd, posted = m_Posted](std::function<void()> work) {
        {
            // One item is pushed per posted message, so each kInstallEventMessage takes exactly
            // one item off the queue.
            std::lock_guard lock(posted->lock);
            posted->items.push_back(std::move(work));
        }
        Platform::PostWindowMessage(window, kInstallEventMessage);
    };
    InstallView& view = *this;
    // The session gets this window as its InstallView and the same post function, which it can use
    // for work coming from other threads.
    m_Session = std::make_unique<CInstallSession>(view, m_Post);
    // Prepare runs before DefaultDirectory, HasEarlierInstall and Earlier are read.
    m_Session->Prepare();
    if (m_InstallDirEdit)
        m_InstallDirEdit->SetText(m_Session->DefaultDirectory());
    CenterWindow();
    // The language the earlier installation recorded is in place before the session asks about it.
    if (m_Session->HasEarlierInstall()) {
        // The resolved index replaces the configured one, and the combo is moved to match it.
        m_LanguageIndex = ApplyLanguageFromInstall(m_Manager, m_Session->Earlier().InstallPath);
        if (m_LanguageCombo)
            m_LanguageCombo->SelectItem(m_LanguageIndex);
    }
    // Runs last, after the window is centered and the earlier installation's language is in place.
    m_Session->ActOnEarlierInstall();
}

LResult CMainWnd::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    // An installation in progress cannot be abandoned from the window.
    if (message == Platform::Msg::kClose && m_Session && !m_Session->CloseAllowed())
        return 0;
    if (message == kDownloaderStartMessage && m_Session)
        m_Session->OnDownloaderStartMessage();
    return CUiFrame::HandleMessage(message, wParam, lParam);
}

LResult CMainWnd::HandleCustomMessage(unsigned message, WParam wParam, LParam lParam, bool& handled) {
    if (message == kInstallEventMessage) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_Posted->lock);
            // A message that finds the queue empty does nothing.
            if (m_Posted->items.empty())
                return 0;
            // The item is taken under the lock but run after it is released, because work that
            // posts again through m_Post takes the same non-recursive mutex.
            work = std::move(m_Posted->items.front());
            m_Posted->items.pop_front();
        }
        if (work)
            work();
        return 0;
    }
    return CUiFrame::HandleCustomMessage(message, wParam, lParam, handled);
}

void CMainWnd::Notify(NotifyMsg& msg) {
    CControlUI* root = m_Manager.GetRoot();
    if (msg.type == L"tabselect") {
        OnPageShown();
    } else if (msg.type == L"itemselect" && msg.sender && msg.sender == m_LanguageCombo) {
        SelectLanguage(m_LanguageCombo->GetCurSel());
    } else if (msg.type == L"selectchanged") {
        OnSelectChanged(msg.sender);
    } else if (msg.type == L"timer" && msg.sender == root && root) {
        if (msg.wParam == timerId(ViewTimer::BringToFront)) {
            Platform::SetForegroundWindow(m_hWnd);
            // Killed after its first tick, so the window is brought forward once.
            m_Manager.KillTimer(root, timerId(ViewTimer::BringToFront));
        } else if (msg.wParam == timerId(ViewTimer::SelfClose)) {
            Close();
            m_Manager.KillTimer(root, timerId(ViewTimer::SelfClose));
        }
    }
    // Every message also reaches the base frame, including those handled above.
    CUiFrame::Notify(msg);
}

void CMainWnd::OnClick(NotifyMsg& msg) {
    const std::wstring& name = msg.sender->GetName();
    if (name == L"defaultInstallBtn") {
        // Without a treaty checkbox the user counts as having agreed; the session gets the answer
        // either way, and the tip is shown only on refusal.
        const bool agreed = !m_TreatyCb || m_TreatyCb->GetCheck();
        m_Session->InstallDefault(agreed);
        if (!agreed && m_TipLbl)
            m_TipLbl->SetVisible(true);
    } else if (name == L"customeBtn") {
        m_Session->OpenCustomPage();
        if (m_CustomeInstallBtn)
            m_CustomeInstallBtn->SetFocus();
    } else if (name == L"customeInstallBtn") {
        // A missing edit gives an empty directory, and missing shortcut boxes count as unticked.
        m_Session->InstallCustom(m_InstallDirEdit ? m_InstallDirEdit->GetText() : std::wstring(),
                                 IsChecked(m_CreateDSCb), IsChecked(m_CreateQSCb));
    } else if (name == L"chDirBtn") {
        AskForFolder();
    } else if (name == L"backBtn") {
        m_Session->SelectPage(InstallPage::Welcome);
    } else if (name == L"treatyBtn") {
        // The agreement's address is not given: the row that shows it is hidden.
    } else if (name == L"openProduceBtn") {
        m_Session->OpenProduct();
    } else if (name == L"closebtn") {
        // On the Finished page the window closes at once; elsewhere it closes only when the exit
        // prompt returns kOk.
        if (m_Session->Page() == InstallPage::Finished ||
            CMessageBoxWnd::Show(m_hWnd, MessageBoxParams(kExitTipLayout)) == CMessageBoxWnd::kOk)
            Close();
    } else {
        CUiFrame::OnClick(msg);
    }
}

void CMainWnd::SelectLanguage(int index) {
    // An empty locale name lets the index alone decide, clamped to 0..13 by ResolveIndex.
    const int resolved = ApplyLanguage(m_Manager, index, L"");
    if (CControlUI* root = m_Manager.GetRoot())
        root->NeedUpdate();
    for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) {
        // Widths are measured again after new texts are loaded, as the text's width in the label's
        // font plus its left padding.
        if (auto* label = Find<CLabelUI>(name)) {
            const Platform::Font& font = m_Manager.Defaults().GetFont(label->GetFont());
            label->SetFixedWidth(Platform::MeasureText(label->GetText(), font).width +
                                 label->GetTextPadding().left);
        }
    }
    m_LanguageIndex = resolved;
}

void CMainWnd::AskForFolder() {
    // A second click while a picker is open is ignored.
    if (m_FolderPicker)
        return;
    // A modal dialog: its owner takes no input meanwhile, but keeps painting and handling messages.
    Platform::EnableWindow(m_hWnd, false);
    // The answer is not handled inside the callback: it is queued through m_Post, so
    // OnFolderAnswered runs on the window's thread.
    m_FolderPicker = std::make_unique<Platform::FolderPicker>(
        L"选择一个文件夹", Platform::ExternalWindowId(m_hWnd),
        [this, post = m_Post](std::optional<std::wstring> folder) {
            post([this, folder = std::move(folder)] { OnFolderAnswered(folder); });
        });
}

void CMainWnd::OnFolderAnswered(const std::optional<std::wstring>& folder) {
    // The picker is released and the owner enabled again before the answer is used; no folder
    // (nullopt) leaves the edit as it was.
    m_FolderPicker.reset();
    Platform::EnableWindow(m_hWnd, true);
    Platform::SetFocus(m_hWnd);
    if (folder && m_InstallDirEdit)
        m_InstallDirEdit->SetText(*folder);
}

void CMainWnd::OnPageShown() {
    // For a skin page (nullopt) the trace gives background bg1.png, title tab 0, title group
    // shown, logo hidden and back button hidden.
    const std::optional<InstallPage> page = shownPage(m_MainTab);
    if (m_WinCtn) {
        m_WinCtn->SetBkImage(PageBackground(page));
        m_WinCtn->NeedUpdate();
    }
    if (m_TitleTab) {
        // Selecting the page already shown sends nothing, so this runs at most twice per change.
        if (page == InstallPage::Welcome || page == InstallPage::Custom)
            m_TitleTab->SelectItem(1);
        else if (page == InstallPage::Finished)
            m_TitleTab->SelectItem(2);
        else if (page != InstallPage::Progress)
            m_TitleTab->SelectItem(0);
    }
    auto* animation = dynamic_cast<CSequenceLabelUI*>(m_ProgressAnLb);
    // The progress animation starts on the Progress page; on Finished its timer stops and the
    // finished label's sequence starts instead.
    if (page == InstallPage::Progress && animation)
        animation->Start();
    if (page == InstallPage::Finished) {
        if (animation)
            m_Manager.KillTimer(animation, kSequenceTimerId);
        if (auto* finished = dynamic_cast<CSequenceLabelUI*>(m_FinishedLbl))
            finished->Start();
    }
    // The title group is hidden only on the Progress page, where the logo is shown instead.
    if (m_TitleGroup)
        m_TitleGroup->SetVisible(page != InstallPage::Progress);
    if (m_InstallLogo)
        m_InstallLogo->SetVisible(page == InstallPage::Progress);
    if (m_BackBtn)
        m_BackBtn->SetVisible(page == InstallPage::Custom);
}

void CMainWnd::OnSelectChanged(CControlUI* sender) {
    if (!sender)
        return;
    if (sender == m_TreatyCb) {
        if (m_TreatyBtn)
            m_TreatyBtn->SetCheck(m_TreatyCb->GetCheck());
        // Custom install becomes available only when both boxes are ticked, with a missing service
        // box counting as ticked; enabling it also hides the agreement tip.
        if (m_TreatyCb->GetCheck() && (!m_ServiceCb || m_ServiceCb->GetCheck())) {
            if (m_CustomeBtn)
                m_CustomeBtn->SetEnabled(true);
            if (m_TipLbl)
                m_TipLbl->SetVisible(false);
        } else if (m_CustomeBtn) {
            m_CustomeBtn->SetEnabled(false);
        }
    } else if (sender == m_ServiceCb) {
        const bool ticked = m_ServiceCb->GetCheck();
        if (m_DefaultInstallBtn)
            m_DefaultInstallBtn->SetEnabled(ticked);
        if (m_CustomeBtn)
            m_CustomeBtn->SetEnabled(ticked && IsChecked(m_TreatyCb));
    } else if (sender == m_TreatyBtn && m_TreatyCb) {
        // Clicking the mirror is undone at once, so its state always follows the treaty checkbox.
        m_TreatyBtn->SetCheck(m_TreatyCb->GetCheck());
    }
}

void CMainWnd::ShowEvent(int32_t code, double, const std::wstring&) {
    // Only success changes anything here; the value and text are ignored.
    if (code != IST_CODE_SUCCESS)
        return;
    if (m_InstallPrg) {
        m_InstallPrg->SetValue(100);
        const std::wstring finishedBar = SkinResources::Process().ResourcePath() + kFinishedBar;
        std::wstring onDisk = finishedBar;
        std::replace(onDisk.begin(), onDisk.end(), L'\\', L'/');
        std::error_code error;
        // The bar image changes only when the file exists; a missing file or a failed check keeps
        // the current image, while the value is still set to 100.
        if (std::filesystem::exists(Platform::NativeText(onDisk), error)) {
            m_InstallPrg->SetForeImage(finishedBar);
            m_InstallPrg->NeedUpdate();
        }
    }
    if (m_SoftNameLbl) {
        m_SoftNameLbl->SetText(kProductName);
        m_SoftNameLbl->SetVisible(true);
    }
}

void CMainWnd::ShowProgress(int percent, const std::wstring& text) {
    if (m_ProgressLb)
        m_ProgressLb->SetText(text);
    if (m_InstallPrg)
        m_InstallPrg->SetValue(percent);
}

void CMainWnd::ShowMessage(MessageBox box, const std::wstring& caption, const std::wstring& text) {
    // Info uses the first layout, and every other kind uses the second.
    const wchar_t* layout = box == MessageBox::Info ? kMessageBox1Layout : kMessageBox2Layout;
    CMessageBoxWnd::Show(m_hWnd, MessageBoxParams(layout), text, caption);
}

InstallView::EarlierInstallAnswer CMainWnd::AskAboutEarlierInstall() {
    // Any result other than kOk or kCancel, such as the box being dismissed, counts as Closed.
    switch (CMessageBoxWnd::Show(m_hWnd, MessageBoxParams(kInstalledPathTipLayout))) {
    case CMessageBoxWnd::kOk:
        return EarlierInstallAnswer::InstallLatest;
    case CMessageBoxWnd::kCancel:
        return EarlierInstallAnswer::OpenProduct;
    default:
        return EarlierInstallAnswer::Closed;
    }
}

InstallView::DownloadFailedAnswer CMainWnd::AskAfterDownloadFailure(const std::wstring& cause) {
    std::optional<std::wstring> text;
    // An empty cause is passed as no text at all rather than as an empty text.
    if (!cause.empty())
        text = cause;
    switch (CMessageBoxWnd::Show(m_hWnd, MessageBoxParams(kNetworkTipLayout), text)) {
    case CMessageBoxWnd::kOk:
        return DownloadFailedAnswer::Retry;
    case CMessageBoxWnd::kCancel:
        return DownloadFailedAnswer::Later;
    default:
        return DownloadFailedAnswer::Closed;
    }
}

void CMainWnd::ShowPage(InstallPage page) {
    // The page's enum value is the tab index; selecting a new index sends tabselect, which Notify
    // hands to OnPageShown.
    if (m_MainTab)
        m_MainTab->SelectItem(static_cast<int>(page));
}

void CMainWnd::EnableInstallButton(bool enabled) {
    if (m_CustomeInstallBtn)
        m_CustomeInstallBtn->SetEnabled(enabled);
}

void CMainWnd::SetTimer(ViewTimer timer, uint32_t delay) {
    // Without a root no timer is set.
    if (CControlUI* root = m_Manager.GetRoot())
        m_Manager.SetTimer(root, timerId(timer), delay);
}

void CMainWnd::PumpMessages() {
    Utils::PumpMessages(m_hWnd);
}

void CMainWnd::Close() {
    CWindowWnd::Close(1);
}

std::wstring CMainWnd::ProgressFormat() {
    // The progress text format is kept as the label's user data from the layout; it is empty
    // without the label.
    return m_ProgressLb ? m_ProgressLb->GetUserData() : std::wstring();
}

std::wstring CMainWnd::SelectedLocaleName() {
    // The locale name of the combo's current selection, empty for a selection outside 0..13.
    return m_LanguageCombo ? LocaleNameOf(m_LanguageCombo->GetCurSel()) : std::wstring();
}

std::wstring CMainWnd::InterfaceText(int id) {
    // Looks in this window's table first, then falls back to the installer's own text.
    return UiLib::InterfaceText(id, &m_Manager);
}

} // namespace UiLib
