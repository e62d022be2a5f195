#include "platform/CurlRequest.h"

#include <cstdlib>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Platform {
namespace {

const char* extraCaFile() {
    const char* path = std::getenv(kExtraCaFileVariable);
    return path && *path ? path : nullptr;
}

// Runs when libcurl has loaded the system's authorities into the TLS context; adds ours to them.
CURLcode addExtraAuthorities(CURL*, void* context, void* path) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    return store && X509_STORE_load_file(store, static_cast<const char*>(path)) == 1
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
}

} // namespace

CURLcode ApplyTlsVerification(CURL* handle) {
    CURLcode result = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const char* extra = extraCaFile();
    if (result != CURLE_OK || !extra)
        return result;
    // The path is the environment's own string, alive for the whole process.
    result = curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, addExtraAuthorities);
    if (result == CURLE_OK)
        return curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, const_cast<char*>(extra));
    // A TLS library that hands out no context: the file then stands alone, which still checks.
    return curl_easy_setopt(handle, CURLOPT_CAINFO, extra);
}

// Only the credentials written in the proxy's address: there is no logon to offer.
CURLcode ApplyProxySignIn(CURL*, const ProxyRoute&) {
    return CURLE_OK;
}

} // namespace Platform
