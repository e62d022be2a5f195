#include "platform/CurlRequest.h"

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

} // namespace Platform
