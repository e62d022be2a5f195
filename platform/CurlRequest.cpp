/*
 * Helpers for one libcurl easy handle. They set stall and connect limits, route through a proxy,
 * tell whether a failed transfer was the proxy's fault, and run the transfer in a private multi
 * handle. Between waits, that multi handle checks a caller's stop test.
 */
#include "platform/CurlRequest.h"

#include <memory>

namespace Platform {
namespace {

// Each wait lasts at most this long, so a stop request is noticed within about 100 ms.
constexpr int kPollMilliseconds = 100;

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

} // namespace

CURLcode ApplyStallLimit(CURL* handle) {
    // libcurl aborts a transfer slower than 1 byte per second for kStallSeconds. Each option is
    // set only after the previous one succeeded, and the first error is returned.
    CURLcode result = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    return result;
}

CURLcode ApplyProxyRoute(CURL* handle, const ProxyRoute& route) {
    // An empty proxy is libcurl's "direct", which also keeps it from reading the environment itself.
    CURLcode result = curl_easy_setopt(handle, CURLOPT_PROXY, route.proxy.c_str());
    if (result != CURLE_OK || route.Direct())
        return result;
    result = curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    return result == CURLE_OK ? ApplyProxySignIn(handle, route) : result;
}

ProxyFailure ProxyFailureOf(CURL* handle, CURLcode result, const ProxyRoute& route) {
    // A direct route or a stop by the caller never blames the proxy.
    if (route.Direct() || result == CURLE_ABORTED_BY_CALLBACK)
        return ProxyFailure::None;
    long tunnelStatus = 0;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A 407 on either the CONNECT tunnel or the response means the proxy refused the sign-in.
    if (tunnelStatus == 407 || status == 407)
        return ProxyFailure::Refused;
    if (result == CURLE_COULDNT_RESOLVE_PROXY)
        return ProxyFailure::Unreachable;
    // Through a proxy the only connection the program makes is to the proxy.
    curl_off_t connected = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
    // A connect failure or timeout with no connect time recorded means the proxy itself was never
    // reached.
    if ((result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT) && connected == 0)
        return ProxyFailure::Unreachable;
    return ProxyFailure::None;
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
        // Every queued message is drained; only the completion of this handle ends the loop.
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
    // The handle is detached before the multi handle is cleaned up, leaving it usable for the
    // caller.
    curl_multi_remove_handle(multi.get(), handle);
    return result;
}

} // namespace Platform
