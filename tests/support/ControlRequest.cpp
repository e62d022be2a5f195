/*
 * Sends control requests to the local test servers through libcurl and percent-escapes their query
 * values. Each SendControl call uses its own easy handle, gathers the body through Collect into
 * the ControlAnswer it returns, and throws only when the transfer itself fails; an HTTP error
 * status comes back as the answer's status.
 */
#include "tests/support/ControlRequest.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace TestSupport {
namespace {

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// Returning the whole byte count accepts the chunk; any other count makes libcurl abort the
// transfer.
size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

} // namespace

ControlAnswer SendControl(const std::string& url, const std::optional<std::string>& body) {
    Handle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw std::runtime_error("no transfer handle for " + url);
    ControlAnswer answer;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // '*' keeps control requests direct even while a test has set a proxy.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
    // An empty body still sets POSTFIELDS, so "" yields a POST with no content.
    if (body) {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    const CURLcode result = curl_easy_perform(curl.get());
    if (result != CURLE_OK)
        throw std::runtime_error(url + " unreachable: " + curl_easy_strerror(result));
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

std::string QueryValue(const std::string& text) {
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
    if (!escaped)
        throw std::runtime_error("cannot escape a query value");
    return escaped.get();
}

} // namespace TestSupport
