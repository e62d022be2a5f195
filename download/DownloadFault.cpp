/*
 * Maps request problems and place problems onto DownloadFault values and their failure texts.
 * Before any request, CheckDownloadPlace checks in turn that the address is a web one, that only
 * regular files stand at the target and its companions, and that the target's folder accepts a new
 * file. The first check that fails gives the result, and the folder check is the only one that
 * carries a system error code.
 */
#include "download/DownloadFault.h"

#include "download/Downloader.h"
#include "platform/FolderAccess.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

#include <filesystem>

namespace {

// Something other than a regular file at `path`: a folder, a link, a pipe, a device.
bool blocked(const std::wstring& path) {
    std::error_code error;
    // symlink_status looks at a link itself, so any link counts as blocked, even one to a regular
    // file. A missing path, or one whose status cannot be read, counts as free.
    const auto status = std::filesystem::symlink_status(std::filesystem::path(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

} // namespace

DownloadFault FaultOf(Platform::ProxyFailure proxy, Platform::RedirectFault redirect) {
    // A redirect fault wins when the request also had a proxy fault.
    if (redirect != Platform::RedirectFault::None)
        return DownloadFault::RedirectRefused;
    switch (proxy) {
    case Platform::ProxyFailure::Refused:
        return DownloadFault::ProxyRefused;
    case Platform::ProxyFailure::Unreachable:
        return DownloadFault::ProxyUnreachable;
    case Platform::ProxyFailure::None:
        break;
    }
    return DownloadFault::None;
}

const wchar_t* FailureText(DownloadFault fault, const wchar_t* otherwise) {
    switch (fault) {
    case DownloadFault::ProxyRefused:
        return kTextProxyRefused;
    case DownloadFault::ProxyUnreachable:
        return kTextProxyUnreachable;
    case DownloadFault::PathBlocked:
        return kTextPathBlocked;
    case DownloadFault::BadAddress:
        return kTextBadAddress;
    case DownloadFault::RedirectRefused:
        return kTextRedirectRefused;
    case DownloadFault::FolderDenied:
        return kTextFolderDenied;
    case DownloadFault::None:
        break;
    }
    return otherwise;
}

bool EndsAtOnce(DownloadFault fault) {
    // An unreachable proxy and no fault both leave the retry loop going.
    return fault != DownloadFault::None && fault != DownloadFault::ProxyUnreachable;
}

PlaceCheck CheckDownloadPlace(const std::string& url, const std::wstring& target,
                              const std::vector<std::wstring>& companions) {
    if (!Platform::IsWebAddress(url)) {
        UTILS_LOG(L"not a web address: %ls\r\n", Platform::FromUtf8(url).c_str());
        return {DownloadFault::BadAddress, 0};
    }
    bool anyBlocked = blocked(target);
    for (const std::wstring& path : companions)
        anyBlocked = anyBlocked || blocked(path);
    if (anyBlocked) {
        UTILS_LOG(L"something other than a file stands at %ls\r\n", target.c_str());
        return {DownloadFault::PathBlocked, 0};
    }
    const Platform::FolderProbe probe =
        Platform::ProbeFolderWrite(std::filesystem::path(target).parent_path().wstring());
    // Only a Denied verdict stops the download; any other verdict lets it go on.
    if (probe.verdict == Platform::FolderWrite::Denied) {
        UTILS_LOG(L"no new file may be made beside %ls: %d\r\n", target.c_str(), probe.systemError);
        return {DownloadFault::FolderDenied, probe.systemError};
    }
    // The empty result means no fault and a system error of 0.
    return {};
}
