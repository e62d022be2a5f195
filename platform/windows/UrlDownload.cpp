#include "platform/UrlDownload.h"

#include "platform/CurlRequest.h"
#include "platform/RedirectGuard.h"
#include "platform/TextCodec.h"
#include "platform/windows/ComOnThisThread.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <urlmon.h>

namespace Platform {
namespace {

using WindowsText::WithBackslashes;
using Clock = std::chrono::steady_clock;

constexpr auto kWatchInterval = std::chrono::milliseconds(100);

bool isSuccess(DWORD status) {
    return status >= 200 && status <= 299;
}

// The bind-status callback of the download: passes progress on, keeps the server's status, and holds
// the binding so that the download's watch can abort it from its own thread.
class ProgressCallback final : public IBindStatusCallback, public IHttpNegotiate {
public:
    ProgressCallback(const UrlDownloadProgress& progress, const std::function<bool()>& cancelled,
                     const std::string& url)
        : m_Progress(progress), m_Cancelled(cancelled), m_Scheme(SchemeOf(url)) {}
    ~ProgressCallback() { releaseBinding(); }

    bool aborted() const { return m_Aborted; }
    bool redirectRefused() const { return m_RedirectRefused; }
    DWORD httpStatus() const { return m_HttpStatus; }
    Clock::time_point lastArrival() const { return Clock::time_point(Clock::duration(m_LastArrival.load())); }

    // From the watch's thread: ends the download as soon as the binding lets it.
    void abort(bool byCaller) {
        if (byCaller)
            m_Aborted = true;
        std::lock_guard hold(m_BindingLock);
        if (m_Binding)
            m_Binding->Abort();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IBindStatusCallback))
            *object = static_cast<IBindStatusCallback*>(this);
        else if (IsEqualIID(id, IID_IHttpNegotiate))
            *object = static_cast<IHttpNegotiate*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The object lives on the caller's stack for the whole synchronous download.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_References; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_References; }

    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text) override {
        // The service follows redirects by itself and tells of each one with its new address.
        if (status == BINDSTATUS_REDIRECTING && !redirectAllowed(text)) {
            m_RedirectRefused = true;
            return E_ABORT;
        }
        if (progress != m_LastProgress) {
            m_LastProgress = progress;
            m_LastArrival = Clock::now().time_since_epoch().count();
        }
        if (m_Aborted || (m_Cancelled && m_Cancelled()) || (m_Progress && !m_Progress(progress, maximum))) {
            m_Aborted = true;
            return E_ABORT;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding* binding) override {
        std::lock_guard hold(m_BindingLock);
        m_Binding = binding;
        if (m_Binding)
            m_Binding->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override {
        releaseBinding();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO*) override {
        // Always the server's copy: a cached one may be an older package.
        *flags = BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* extraHeaders) override {
        *extraHeaders = nullptr;
        return S_OK;
    }
    // Only a success is the file: the download ends at any other final status, an error page or a
    // redirect with no address to follow.
    HRESULT STDMETHODCALLTYPE OnResponse(DWORD status, LPCWSTR, LPCWSTR, LPWSTR* extraHeaders) override {
        if (extraHeaders)
            *extraHeaders = nullptr;
        m_HttpStatus = status;
        return isSuccess(status) ? S_OK : E_ABORT;
    }

private:
    // At most kMaxRedirects hops, on http and https only, never from https down to http.
    bool redirectAllowed(LPCWSTR target) {
        const std::string to = SchemeOf(target ? ToUtf8(target) : std::string());
        const bool allowed = ++m_Redirects <= kMaxRedirects && (to == "http" || to == "https") &&
                             !(m_Scheme == "https" && to == "http");
        m_Scheme = to;
        return allowed;
    }

    void releaseBinding() {
        std::lock_guard hold(m_BindingLock);
        if (m_Binding)
            m_Binding->Release();
        m_Binding = nullptr;
    }

    const UrlDownloadProgress& m_Progress;
    const std::function<bool()>& m_Cancelled;
    std::string m_Scheme; // of the address being fetched
    long m_Redirects{0};
    std::atomic<bool> m_RedirectRefused{false};
    std::atomic<ULONG> m_References{1};
    std::atomic<bool> m_Aborted{false};
    std::atomic<DWORD> m_HttpStatus{0};
    ULONG m_LastProgress{0};
    std::atomic<Clock::rep> m_LastArrival{Clock::now().time_since_epoch().count()};
    std::mutex m_BindingLock;
    IBinding* m_Binding{nullptr};
};

// The system service waits on the server for as long as it likes and asks the callback only when
// something happens. This watch, on a thread of its own for the length of one download, ends it when
// the caller cancels or when nothing arrives for the stall limit every other request of ours has.
class DownloadWatch {
public:
    DownloadWatch(ProgressCallback& callback, const std::function<bool()>& cancelled)
        : m_Thread([this, &callback, &cancelled] { watch(callback, cancelled); }) {}
    ~DownloadWatch() {
        {
            std::lock_guard hold(m_Lock);
            m_Done = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    DownloadWatch(const DownloadWatch&) = delete;
    DownloadWatch& operator=(const DownloadWatch&) = delete;

    bool stalled() const { return m_Stalled; }

private:
    void watch(ProgressCallback& callback, const std::function<bool()>& cancelled) {
        std::unique_lock hold(m_Lock);
        while (!m_Changed.wait_for(hold, kWatchInterval, [this] { return m_Done; })) {
            const bool byCaller = cancelled && cancelled();
            if (!byCaller && Clock::now() - callback.lastArrival() < std::chrono::seconds(kStallSeconds))
                continue;
            m_Stalled = !byCaller;
            callback.abort(byCaller);
            return;
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Done{false};
    std::atomic<bool> m_Stalled{false};
    std::thread m_Thread; // last: it starts with everything above in place
};

bool hasBody(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) &&
           (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0);
}

uint32_t resultOf(HRESULT result, const ProgressCallback& callback, bool stalled, const std::wstring& file) {
    if (callback.redirectRefused())
        return kDownloadRedirectFailed;
    if (callback.aborted())
        return kDownloadAborted;
    const DWORD status = callback.httpStatus();
    if (status == 404 || status == 410)
        return kDownloadNotFound;
    if (stalled || !isSuccess(status))
        return kDownloadFailure;
    if (SUCCEEDED(result))
        return hasBody(file) ? kDownloadOk : kDownloadFailure;
    const auto code = static_cast<uint32_t>(result);
    return code == kDownloadCannotConnect || code == kDownloadNotFound ? code : kDownloadFailure;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// Where `url` leads under our redirect rules, found with a HEAD request of our own: not every HTTP stack
// under the service tells of the redirects it follows, so the service is given the address where they
// end. Only a refused redirect is an answer here; any other failure leaves the address as it is, for the
// service to meet and report.
bool followRedirects(std::wstring& url, const std::function<bool()>& cancelled) {
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle)
        return true;
    CURL* h = handle.get();
    const std::string text = ToUtf8(url);
    RedirectGuard redirects;
    CURLcode code = redirects.Apply(h, true);
    if (code == CURLE_OK)
        code = curl_easy_setopt(h, CURLOPT_URL, text.c_str());
    if (code == CURLE_OK)
        code = curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    if (code == CURLE_OK)
        code = ApplyStallLimit(h);
    if (code == CURLE_OK)
        code = ApplyTlsVerification(h);
    if (code == CURLE_OK)
        code = ApplyProxyRoute(h, ProxyForUrl(text));
    if (code == CURLE_OK)
        code = PerformUntil(h, cancelled);
    if (redirects.FaultOf(h, code) != RedirectFault::None)
        return false;
    char* effective = nullptr;
    if (code == CURLE_OK && curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        url = FromUtf8(effective);
    return true;
}

} // namespace

uint32_t DownloadUrlToFile(const std::wstring& address, const std::wstring& path,
                           const UrlDownloadProgress& progress, const std::function<bool()>& cancelled) {
    if (!IsWebAddress(ToUtf8(address)))
        return kDownloadInvalidUrl;
    std::wstring url = address;
    if (!followRedirects(url, cancelled))
        return kDownloadRedirectFailed;
    // The URL moniker needs COM on the calling thread.
    ComOnThisThread com(COINIT_APARTMENTTHREADED);
    // The file appears under its name only when it is whole.
    const std::wstring target = WithBackslashes(path);
    const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentThreadId()) + L".part";
    ProgressCallback callback(progress, cancelled, ToUtf8(url));
    HRESULT outcome;
    bool stalled;
    {
        DownloadWatch watch(callback, cancelled);
        outcome = URLDownloadToFileW(nullptr, url.c_str(), temporary.c_str(), 0, &callback);
        stalled = watch.stalled();
    }
    uint32_t result = resultOf(outcome, callback, stalled, temporary);
    if (result == kDownloadOk &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = kDownloadFailure;
    if (result != kDownloadOk)
        DeleteFileW(temporary.c_str());
    return result;
}

} // namespace Platform
