/*
 * Limits the schemes a libcurl transfer may start with and be redirected to, judging answer
 * headers as they arrive. Apply sets the handle's options and installs onHeader with the guard as
 * its data, so the guard must outlive the transfer. onHeader records each status line, refuses a
 * Location leaving http and https or stepping down from https to http, and otherwise hands the
 * line to the caller's hook. After the transfer, FaultOf turns that refusal, or libcurl's own
 * result, into a RedirectFault.
 */
#include "platform/RedirectGuard.h"

#include "platform/HttpHeader.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace Platform {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

bool isWebScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

// A 304 carries no new address: libcurl follows every other 3xx answer with a Location.
bool isRedirect(long status) {
    return status >= 300 && status <= 399 && status != 304;
}

} // namespace

std::string SchemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    // The scheme must start with a letter and be at least one character long; otherwise the
    // address counts as relative and has no scheme.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.')
            return {}; // a colon later in a relative address ("a/b:c")
        c = static_cast<char>(std::tolower(byte));
    }
    return scheme;
}

bool IsWebAddress(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || !isWebScheme(SchemeOf(url)) ||
        curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK)
        return false;
    char* host = nullptr;
    const bool hasHost = curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
    std::unique_ptr<char, TextDeleter> owned(host);
    // A parsed address with a missing or empty host is refused as well.
    return hasHost && host && *host;
}

CURLcode RedirectGuard::Apply(CURL* handle, bool follow, HeaderHook hook, const char* schemes) {
    m_Handle = handle;
    m_Follow = follow;
    m_Hook = std::move(hook);
    // Results of an earlier transfer are reset, so the guard can be applied again to a new
    // request.
    m_Status = 0;
    m_Refused = false;
    // Each option is set only while all before it succeeded; the first failing code is returned
    // and later options stay unset.
    CURLcode result = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, schemes);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kWebSchemes);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    if (result == CURLE_OK)
        result = curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    return result;
}

RedirectFault RedirectGuard::FaultOf(CURL* handle, CURLcode result) const {
    if (m_Refused)
        return RedirectFault::Forbidden;
    if (result == CURLE_TOO_MANY_REDIRECTS)
        return RedirectFault::TooMany;
    // libcurl's own refusal of a redirect's scheme: the address it started from was a web one.
    long redirects = 0;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &redirects);
    // An unsupported protocol after at least one redirect was libcurl refusing a redirect's
    // target; with none it was the starting address, which is no redirect fault.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0)
        return RedirectFault::Forbidden;
    return RedirectFault::None;
}

size_t RedirectGuard::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* guard = static_cast<RedirectGuard*>(self);
    const std::string_view line(data, size * count);
    if (!guard->allowed(line)) {
        guard->m_Refused = true;
        // Returning fewer bytes than the line holds makes libcurl abort the transfer.
        return 0;
    }
    // A hook returning false stops the transfer the same way; with no hook every allowed line is
    // taken.
    return !guard->m_Hook || guard->m_Hook(line) ? line.size() : 0;
}

bool RedirectGuard::allowed(std::string_view line) {
    // Each status line, those of intermediate redirects included, updates m_Status, so every
    // Location is judged with the answer it came in.
    if (std::optional<long> status = AnswerStatus(line)) {
        m_Status = *status;
        return true;
    }
    std::optional<std::string_view> location = HeaderValue(line, "Location");
    // Only a Location on a redirect answer that libcurl will follow needs judging.
    if (!m_Follow || !location || !isRedirect(m_Status))
        return true;
    // A relative address keeps the scheme of the answer that gave it.
    char* current = nullptr;
    // Read during the header hook, the effective URL is the address whose answer is arriving.
    curl_easy_getinfo(m_Handle, CURLINFO_EFFECTIVE_URL, &current);
    const std::string from = SchemeOf(current ? current : "");
    const std::string to = SchemeOf(*location);
    // A Location without its own scheme is relative and keeps the current one.
    if (to.empty())
        return true;
    // Only http and https are followed, and https to http is refused while http to https passes.
    return isWebScheme(to) && !(from == "https" && to == "http");
}

} // namespace Platform
