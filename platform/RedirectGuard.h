#pragma once

#include <curl/curl.h>
#include <functional>
#include <string>
#include <string_view>

// Keeps a request on the web: http and https, redirects included. Whoever answers a request can send
// it elsewhere; without these limits a redirect could lead a download round in circles, down from
// https to plain http where anyone on the path can change the answer, or to a file of this machine.
namespace Platform {

// A request follows at most this many redirects.
inline constexpr long kMaxRedirects = 10;
// The schemes a request and its redirects may use.
inline constexpr char kWebSchemes[] = "http,https";

// What redirects did to a finished request.
enum class RedirectFault {
    None,
    TooMany,   // more than kMaxRedirects hops (a loop among them)
    Forbidden, // to a scheme other than http and https, or from https down to http
};

// The lower-case scheme of an absolute address ("https"), empty for a relative one.
std::string SchemeOf(std::string_view url);

// True when `url` parses as an absolute http or https address with a host.
bool IsWebAddress(const std::string& url);

// Set on a request's handle before it is performed and kept alive until it has been. It reads the
// answers' headers, so it owns the handle's header hook; the caller's own hook gets every line after it.
class RedirectGuard {
public:
    // Sees one raw header line; false stops the request (libcurl then ends it with CURLE_WRITE_ERROR).
    using HeaderHook = std::function<bool(std::string_view line)>;

    // `follow`: whether the request follows redirects at all. `schemes`: what its own address may use.
    CURLcode Apply(CURL* handle, bool follow, HeaderHook hook = {}, const char* schemes = kWebSchemes);
    RedirectFault FaultOf(CURL* handle, CURLcode result) const;

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* guard);
    bool allowed(std::string_view line);

    CURL* m_Handle{nullptr};
    bool m_Follow{false};
    HeaderHook m_Hook;
    long m_Status{0};      // of the answer whose headers are arriving
    bool m_Refused{false}; // a redirect was stopped here
};

} // namespace Platform
