#pragma once

#include "platform/CurlRequest.h"
#include "platform/RedirectGuard.h"

#include <string>
#include <vector>

// What ended a download when it was not the network's quality: the user's proxy, or a fault on our
// side that the user can act on and that no retry mends.
enum class DownloadFault {
    None,
    ProxyRefused,     // the proxy took no way of signing in we had
    ProxyUnreachable, // the proxy could not be reached
    PathBlocked,      // a folder or another non-file stands where the package or a part file goes
    BadAddress,       // the address does not parse, or is not an http or https one
    RedirectRefused,  // too many redirects, or one to another scheme or from https down to http
    FolderDenied,     // the package's folder takes no new file from us
};

// A request's fault: its redirects first, then its proxy.
DownloadFault FaultOf(Platform::ProxyFailure proxy, Platform::RedirectFault redirect);

// The text of DL_CODE_FAIL for `fault`; `otherwise` when there is none.
const wchar_t* FailureText(DownloadFault fault, const wchar_t* otherwise);

// Every fault but an unreachable proxy (which may come back) ends the download at once: a retry would
// meet it again.
bool EndsAtOnce(DownloadFault fault);

// A fault found before any request, with the system's error code where a call of the system found it.
struct PlaceCheck {
    DownloadFault fault{DownloadFault::None};
    int systemError{0};
};

// Checks what a download needs before it asks the network: `url` (as it will be sent) must be a web
// address; at `target` and each of `companions` (its part files) nothing but a regular file may stand;
// and the target's folder must take a new file.
PlaceCheck CheckDownloadPlace(const std::string& url, const std::wstring& target,
                              const std::vector<std::wstring>& companions);
