/*
 * Small libcurl helpers: error text, conversion of URLs to UTF-8, the effective URL after a
 * request, and a body hook that keeps nothing.
 */
#include "download/CurlHandle.h"

#include "platform/TextCodec.h"

std::wstring CurlErrorText(int code) {
    return Platform::FromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
}

std::string CurlEffectiveUrl(CURL* handle) {
    char* url = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return {};
    return url;
}

size_t DiscardBody(char*, size_t size, size_t count, void*) {
    // Returning the full size tells libcurl that every byte was taken.
    return size * count;
}

std::string CurlUrlText(const std::wstring& url) {
    return Platform::ToUtf8(url);
}
