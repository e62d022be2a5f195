/*
 * Prepares and runs one downloader request on a handle it does not own: Prepare applies the shared
 * options in a fixed order, and Perform records what redirects or the route did to it.
 */
#include "download/DownloadRequest.h"

#include "platform/CurlRequest.h"

CURLcode DownloadRequest::Prepare(Kind kind) {
    CurlOptions options(m_Handle);
    options.Set(CURLOPT_URL, m_Url.c_str());
    // Only Transfer fails on an error status; both head kinds ask for no body and discard any that
    // comes.
    switch (kind) {
    case Kind::Transfer:
        // No limit on the whole transfer: a large file on a slow line takes long, a stall ends it.
        options.Set(CURLOPT_TIMEOUT, 0L).Set(CURLOPT_FAILONERROR, 1L);
        break;
    case Kind::Head:
        options.Set(CURLOPT_NOBODY, 1L).Set(CURLOPT_WRITEFUNCTION, DiscardBody);
        break;
    case Kind::FirstHead:
        options.Set(CURLOPT_HEADER, 1L).Set(CURLOPT_NOBODY, 1L).Set(CURLOPT_WRITEFUNCTION, DiscardBody);
        break;
    }
    CURLcode result = options.Result();
    // Each later step runs only if the earlier ones succeeded, so the first failure is what
    // Prepare returns.
    if (result == CURLE_OK)
        result = m_Redirects.Apply(m_Handle, kind != Kind::FirstHead, m_HeaderHook);
    if (result == CURLE_OK)
        result = Platform::ApplyStallLimit(m_Handle);
    if (result == CURLE_OK)
        result = Platform::ApplyTlsVerification(m_Handle);
    if (result == CURLE_OK)
        result = m_Route.Apply(m_Handle, m_Url);
    return result;
}

CURLcode DownloadRequest::Perform(const std::function<bool()>& stopped) {
    CURLcode result = Platform::PerformUntil(m_Handle, stopped);
    // The fault joins what the route and the redirect guard each make of the handle and the
    // result.
    m_Fault = FaultOf(m_Route.FailureOf(m_Handle, result), m_Redirects.FaultOf(m_Handle, result));
    return result;
}
