#pragma once

#include "platform/CurlRequest.h"

#include <string>

// The way out of one request of a download: chosen for its address by the system's proxy settings,
// set on its handle and named in the diagnostic log (never with its credentials). After the request
// it tells what the proxy did to it.
class RequestRoute {
public:
    CURLcode Apply(CURL* handle, const std::string& url);
    Platform::ProxyFailure FailureOf(CURL* handle, CURLcode result) const {
        return Platform::ProxyFailureOf(handle, result, m_Route);
    }

    // The system's route for `url`, named in the diagnostic log.
    static Platform::ProxyRoute Choose(const std::string& url);

private:
    Platform::ProxyRoute m_Route;
};
