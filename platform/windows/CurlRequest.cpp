#include "platform/CurlRequest.h"

#include "platform/ProxyRules.h"

#include <cstdlib>

namespace Platform {

// Schannel checks the server's chain against the system's certificate store. A file of extra
// authorities (PEM) replaces the store for the check when it is given, which still verifies.
CURLcode ApplyTlsVerification(CURL* handle) {
    CURLcode result = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const char* extra = std::getenv(kExtraCaFileVariable);
    if (result != CURLE_OK || !extra || !*extra)
        return result;
    return curl_easy_setopt(handle, CURLOPT_CAINFO, extra);
}

// Without written credentials, an empty user name makes libcurl sign in through the system's
// security support as the logged-on user, as the system's own HTTP stack does.
CURLcode ApplyProxySignIn(CURL* handle, const ProxyRoute& route) {
    if (HasCredentials(route.proxy))
        return CURLE_OK;
    CURLcode result = curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, ":");
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE | CURLAUTH_NTLM);
    return result;
}

} // namespace Platform
