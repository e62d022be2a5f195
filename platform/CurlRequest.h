#pragma once

#include "platform/ProxyLookup.h"

#include <curl/curl.h>
#include <functional>

// What every HTTP(S) request of the program shares, whoever makes it: certificate checks, an end to
// every wait, and a way to stop it from another thread.
namespace Platform {

// Names a PEM file of further trusted certificate authorities, added to the system's store (the
// tests' own authority, or a company's).
inline constexpr char kExtraCaFileVariable[] = "TOVACLIP_CA_FILE";

// Peer certificate and host name checked against the system's certificate authorities plus those of
// kExtraCaFileVariable. A package or report over an unchecked channel could be replaced on the way.
CURLcode ApplyTlsVerification(CURL* handle);

// A request that receives less than one byte a second for five seconds, waiting for its answer
// included, fails with CURLE_OPERATION_TIMEDOUT; connecting takes at most 60 seconds.
CURLcode ApplyStallLimit(CURL* handle);
inline constexpr long kStallSeconds = 5;
inline constexpr long kConnectTimeoutSeconds = 60;

// Sends the request by `route`: direct (whatever the environment says), or through its proxy, HTTPS
// tunnelled so that the origin server's certificate is still checked. The proxy may ask who we are:
// the credentials written in its address answer Basic and Digest, and on Windows the logged-on user's
// own sign-in answers Negotiate and NTLM.
CURLcode ApplyProxyRoute(CURL* handle, const ProxyRoute& route);
// The system's part of the above: how the program signs in to a proxy without written credentials.
CURLcode ApplyProxySignIn(CURL* handle, const ProxyRoute& route);

// What a proxy did to a finished request.
enum class ProxyFailure {
    None,        // no proxy, or it passed the request on
    Refused,     // it asked who we are and took no answer we could give (407)
    Unreachable, // it could not be resolved or connected to
};
ProxyFailure ProxyFailureOf(CURL* handle, CURLcode result, const ProxyRoute& route);

// curl_easy_perform that also ends, with CURLE_ABORTED_BY_CALLBACK, within a tenth of a second of
// `stopped` turning true (asked between waits, on the calling thread).
CURLcode PerformUntil(CURL* handle, const std::function<bool()>& stopped);

} // namespace Platform
