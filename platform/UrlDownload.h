#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The system's "download a URL to a file" service: a blocking call that fetches an http or https
// address, follows its redirects (at most Platform::kMaxRedirects, on http and https only, never down
// from https), goes through the proxy the system's settings name, writes a temporary file beside the
// target and renames it onto the target on success: a final answer of status 200 to 299 with a body.
namespace Platform {

// Result codes, as the Windows service gives them.
inline constexpr uint32_t kDownloadOk = 0;
inline constexpr uint32_t kDownloadAborted = 0x80004004;        // E_ABORT: the progress callback said stop
inline constexpr uint32_t kDownloadInvalidUrl = 0x800C0002;     // INET_E_INVALID_URL: not a web address
inline constexpr uint32_t kDownloadCannotConnect = 0x800C0004;  // INET_E_CANNOT_CONNECT
inline constexpr uint32_t kDownloadNotFound = 0x800C0005;       // INET_E_RESOURCE_NOT_FOUND: 404 or 410
inline constexpr uint32_t kDownloadFailure = 0x800C0008;        // INET_E_DOWNLOAD_FAILURE: anything else
inline constexpr uint32_t kDownloadRedirectFailed = 0x800C0014; // INET_E_REDIRECT_FAILED: a refused redirect
inline constexpr uint32_t kDownloadProxyRefused = 0x80190197;   // HTTP_E_STATUS_PROXY_AUTH_REQ: 407

// Receives (bytes so far, total bytes or 0 while unknown) whenever data arrives and at least once a
// second; returning false aborts the download.
using UrlDownloadProgress = std::function<bool(uint64_t progress, uint64_t maximum)>;

// `cancelled`, if given, is asked between waits: true ends the download with kDownloadAborted within a
// tenth of a second, even while nothing arrives.
uint32_t DownloadUrlToFile(const std::wstring& url, const std::wstring& path,
                           const UrlDownloadProgress& progress, const std::function<bool()>& cancelled = {});

} // namespace Platform
