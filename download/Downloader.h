#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The one event callback of the install pipeline: (code, value, text). The text is valid only during
// the call. Receivers accept calls from any thread, two at a time included.
using ReportCallback = std::function<void(int32_t code, double value, const wchar_t* text)>;

// Report codes of the downloaders.
enum DownloadCode : int32_t {
    DL_CODE_START = 1001,    // a run has begun; first in every run
    DL_CODE_PROGRESS = 1002, // value: fraction received, 0 to 1
    DL_CODE_SUCCESS = 1003,  // the complete file is at the target path
    DL_CODE_FAIL = 1004,     // failed for good; value: the failing step's code
    DL_CODE_RETRY = 1005,    // this run failed; the owner is asked to call Start again
    DL_CODE_MD5 = 1006,      // integrity notice, never final
};

inline constexpr wchar_t kTextLibCurl[] = L"LibCurl";
inline constexpr wchar_t kTextUrlDownload[] = L"URLDownloadToFile";
// The texts of a final failure that the user's proxy caused, whichever downloader met it: it refused
// every way of signing in we had, or it could not be reached.
inline constexpr wchar_t kTextProxyRefused[] = L"ProxyRefused";
inline constexpr wchar_t kTextProxyUnreachable[] = L"ProxyUnreachable";
// The texts of a final failure on our side that no retry mends: a folder or another non-file where the
// package or a part file goes; an address that does not parse or is not http or https; too many
// redirects, or one to another scheme or from https down to http; a folder we may not write in.
inline constexpr wchar_t kTextPathBlocked[] = L"PackagePathBlocked";
inline constexpr wchar_t kTextBadAddress[] = L"AddressUnsupported";
inline constexpr wchar_t kTextRedirectRefused[] = L"RedirectRefused";
inline constexpr wchar_t kTextFolderDenied[] = L"FolderNotWritable";

// Fetches one file from one URL to one path on its own threads and tells its owner what happens only
// through the report callback.
class CDownloader {
public:
    virtual ~CDownloader() = default;
    // Begins (or begins again) the download; returns at once.
    virtual void Start() = 0;
};

// The three downloaders, by the number the settings choose them with ("DownloadType").
enum class DownloadType { SingleTransfer = 1, System = 2, MultiPart = 3 };

// The type a settings number chooses: 3 the multi-part one, 2 the system one, any other number the
// single-transfer one.
DownloadType DownloadTypeOf(int setting);

std::unique_ptr<CDownloader> CreateDownloader(DownloadType type, ReportCallback callback,
                                              const std::wstring& url, const std::wstring& targetPath);
