/*
 * Picks the system's proxy route for a request's address, logs its description, and sets that
 * route on the curl handle.
 */
#include "download/RequestRoute.h"

#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

CURLcode RequestRoute::Apply(CURL* handle, const std::string& url) {
    // Kept so that FailureOf judges a later result by the route this request used.
    m_Route = Choose(url);
    return Platform::ApplyProxyRoute(handle, m_Route);
}

Platform::ProxyRoute RequestRoute::Choose(const std::string& url) {
    Platform::ProxyRoute route = Platform::ProxyForUrl(url);
    UTILS_LOG(L"route: %ls\r\n", Platform::FromUtf8(Platform::DescribeRoute(route)).c_str());
    return route;
}
