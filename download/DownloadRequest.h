#pragma once

#include "download/CurlHandle.h"
#include "download/RequestRoute.h"

#include <functional>
#include <string>

// One request of a downloader on its libcurl handle. Prepare sets every option the downloaders'
// requests share: the address, what is asked for, redirects, the stall and connection limits, the
// certificate checks and the system's route for the address. The caller sets the request's own
// options (its hooks, a range, headers) on the same handle, before or after.
class DownloadRequest {
public:
    enum class Kind {
        Transfer, // the body, after every redirect; an HTTP status of 400 or above fails it (code 22)
        Head,     // the headers only, of the answer after every redirect
        FirstHead // the headers only, of the first answer, handed to the body hook as its body
    };

    DownloadRequest(CURL* handle, std::string url) : m_Handle(handle), m_Url(std::move(url)) {}

    // The first option that cannot be set gives the result.
    CURLcode Prepare(Kind kind);
    // Sends the prepared request and waits for its end, or stops it (libcurl code 42) within a tenth
    // of a second of `stopped` turning true.
    CURLcode Perform(const std::function<bool()>& stopped);

    // What a proxy did to the request, once performed.
    Platform::ProxyFailure ProxyFailure() const { return m_ProxyFailure; }

private:
    CURL* m_Handle;
    std::string m_Url;
    RequestRoute m_Route;
    Platform::ProxyFailure m_ProxyFailure = Platform::ProxyFailure::None;
};
