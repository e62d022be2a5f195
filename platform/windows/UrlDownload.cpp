#include "platform/UrlDownload.h"

#include "platform/windows/ComOnThisThread.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <atomic>
#include <urlmon.h>

namespace Platform {
namespace {

using WindowsText::WithBackslashes;

// The bind-status callback of the download: passes progress on and aborts when told to.
class ProgressCallback final : public IBindStatusCallback {
public:
    ProgressCallback(const UrlDownloadProgress& progress, const std::function<bool()>& cancelled)
        : m_Progress(progress), m_Cancelled(cancelled) {}

    bool aborted() const { return m_Aborted; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IBindStatusCallback)) {
            *object = static_cast<IBindStatusCallback*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the caller's stack for the whole synchronous download.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_References; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_References; }

    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG maximum, ULONG, LPCWSTR) override {
        if ((m_Cancelled && m_Cancelled()) || (m_Progress && !m_Progress(progress, maximum))) {
            m_Aborted = true;
            return E_ABORT;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO*) override {
        // Always the server's copy: a cached one may be an older package.
        *flags = BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

private:
    const UrlDownloadProgress& m_Progress;
    const std::function<bool()>& m_Cancelled;
    std::atomic<ULONG> m_References{1};
    bool m_Aborted = false;
};

uint32_t resultOf(HRESULT result, bool aborted) {
    if (aborted || result == E_ABORT)
        return kDownloadAborted;
    if (SUCCEEDED(result))
        return kDownloadOk;
    const auto code = static_cast<uint32_t>(result);
    return code == kDownloadCannotConnect || code == kDownloadNotFound ? code : kDownloadFailure;
}

} // namespace

uint32_t DownloadUrlToFile(const std::wstring& url, const std::wstring& path,
                           const UrlDownloadProgress& progress, const std::function<bool()>& cancelled) {
    // The URL moniker needs COM on the calling thread.
    ComOnThisThread com(COINIT_APARTMENTTHREADED);
    // The file appears under its name only when it is whole.
    const std::wstring target = WithBackslashes(path);
    const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentThreadId()) + L".part";
    ProgressCallback callback(progress, cancelled);
    uint32_t result = resultOf(URLDownloadToFileW(nullptr, url.c_str(), temporary.c_str(), 0, &callback),
                               callback.aborted());
    if (result == kDownloadOk &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = kDownloadFailure;
    if (result != kDownloadOk)
        DeleteFileW(temporary.c_str());
    return result;
}

} // namespace Platform
