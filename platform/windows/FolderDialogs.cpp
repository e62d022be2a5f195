#include "platform/windows/FolderDialogs.h"

#include "platform/windows/WideText.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <atomic>

namespace Platform::FolderDialogs {

namespace {

using Microsoft::WRL::ComPtr;

// Tells `stop` the item dialog's window as soon as the dialog shows its first folder, the first
// moment the window exists. Lives on the stack of the dialog's Show: it is advised before and
// unadvised after, so its count never has to free it.
class ShownWindowWatch final : public IFileDialogEvents {
public:
    explicit ShownWindowWatch(DialogStop& stop) : m_Stop(stop) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IFileDialogEvents) {
            *object = static_cast<IFileDialogEvents*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_References; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_References; }

    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override {
        ComPtr<IOleWindow> window;
        HWND handle = nullptr;
        if (SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(&window))) && SUCCEEDED(window->GetWindow(&handle)))
            m_Stop.windowShown(handle);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*,
                                               FDE_SHAREVIOLATION_RESPONSE*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override {
        return E_NOTIMPL;
    }

private:
    DialogStop& m_Stop;
    std::atomic<ULONG> m_References{1};
};

std::optional<std::wstring> chosenFolder(IFileDialog& dialog) {
    ComPtr<IShellItem> item;
    if (FAILED(dialog.GetResult(&item)))
        return std::nullopt;
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return std::nullopt;
    std::wstring folder = WindowsText::WithSlashes(path);
    CoTaskMemFree(path);
    return folder;
}

struct BrowserRequest {
    const std::wstring& title;
    DialogStop& stop;
};

// The browser's first message: its window is up. It shows the title above its folders; the caption
// gets it too, as the item dialog shows it.
int CALLBACK browserEvent(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        auto* request = reinterpret_cast<BrowserRequest*>(data);
        SetWindowTextW(window, request->title.c_str());
        request->stop.windowShown(window);
    }
    return 0;
}

} // namespace

bool AskWithItemDialog(HWND owner, const std::wstring& title, DialogStop& stop,
                       std::optional<std::wstring>& folder) {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return false;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(title.c_str());
    ShownWindowWatch watch(stop);
    DWORD cookie = 0;
    const bool watched = SUCCEEDED(dialog->Advise(&watch, &cookie));
    // Without the watch nothing could end the dialog from outside, so it is not shown.
    const bool accepted = watched && !stop.requested() && SUCCEEDED(dialog->Show(owner));
    stop.windowGone();
    if (watched)
        dialog->Unadvise(cookie);
    folder = accepted && !stop.requested() ? chosenFolder(*dialog.Get()) : std::nullopt;
    return true;
}

std::optional<std::wstring> AskWithBrowser(HWND owner, const std::wstring& title, DialogStop& stop) {
    if (stop.requested())
        return std::nullopt;
    BrowserRequest request{title, stop};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    // The edit box takes a typed or pasted folder, as the item dialog's does.
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    browse.lpfn = browserEvent;
    browse.lParam = reinterpret_cast<LPARAM>(&request);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    stop.windowGone();
    if (!chosen)
        return std::nullopt;
    wchar_t path[MAX_PATH];
    const bool found = SHGetPathFromIDListW(chosen, path);
    CoTaskMemFree(chosen);
    if (!found || stop.requested())
        return std::nullopt;
    return WindowsText::WithSlashes(path);
}

} // namespace Platform::FolderDialogs
