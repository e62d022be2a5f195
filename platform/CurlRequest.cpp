#include "platform/CurlRequest.h"

#include <cstdlib>
#include <memory>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Platform {
namespace {

constexpr int kPollMilliseconds = 100;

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

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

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

CURLcode ApplyStallLimit(CURL* handle) {
    CURLcode result = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    return result;
}

CURLcode PerformUntil(CURL* handle, const std::function<bool()>& stopped) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_OK;
    for (bool done = false; !done;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        if (stopped && stopped()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), handle);
    return result;
}

} // namespace Platform
