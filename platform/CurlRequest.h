#pragma once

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

// curl_easy_perform that also ends, with CURLE_ABORTED_BY_CALLBACK, within a tenth of a second of
// `stopped` turning true (asked between waits, on the calling thread).
CURLcode PerformUntil(CURL* handle, const std::function<bool()>& stopped);

} // namespace Platform
