#pragma once

#include "download/CurlHandle.h"
#include "download/DownloadFault.h"
#include "download/RequestRoute.h"
#include "platform/RedirectGuard.h"

#include <functional>
#include <string>

// One request of a downloader on its libcurl handle. Prepare sets every option the downloaders'
// requests share: the address, what is asked for, redirects (http and https only, never down from
// https, at most Platform::kMaxRedirects), the stall and connection limits, the certificate checks and
// the system's route for the address. The caller sets the request's own options (its body hook, a
// range, headers) on the same handle, before or after; its header hook goes to the constructor.
class DownloadRequest {
public:
    enum class Kind {
        Transfer, // the body, after every redirect; an HTTP status of 400 or above fails it (code 22)
        Head,     // the headers only, of the answer after every redirect
        FirstHead // the headers only, of the first answer, handed to the body hook as its body
    };
    using HeaderHook = Platform::RedirectGuard::HeaderHook;

    DownloadRequest(CURL* handle, std::string url, HeaderHook headerHook = {})
        : m_Handle(handle), m_Url(std::move(url)), m_HeaderHook(std::move(headerHook)) {}

    // The first option that cannot be set gives the result.
    CURLcode Prepare(Kind kind);
    // Sends the prepared request and waits for its end, or stops it (libcurl code 42) within a tenth
    // of a second of `stopped` turning true.
    CURLcode Perform(const std::function<bool()>& stopped);

    // What its redirects or a proxy did to the request, once performed.
    DownloadFault Fault() const { return m_Fault; }

private:
    CURL* m_Handle;
    std::string m_Url;
    HeaderHook m_HeaderHook;
    RequestRoute m_Route;
    Platform::RedirectGuard m_Redirects;
    DownloadFault m_Fault = DownloadFault::None;
};
