/*
 * Maps the settings number to a downloader type and builds the matching downloader with the
 * callback, address and target path.
 */
#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/WinDownloader.h"

DownloadType DownloadTypeOf(int setting) {
    switch (setting) {
    case 2:
        return DownloadType::System;
    case 3:
        return DownloadType::MultiPart;
    default:
        return DownloadType::SingleTransfer;
    }
}

std::unique_ptr<CDownloader> CreateDownloader(DownloadType type, ReportCallback callback,
                                              const std::wstring& url, const std::wstring& targetPath) {
    switch (type) {
    case DownloadType::System:
        return std::make_unique<CWinDownloader>(std::move(callback), url, targetPath);
    case DownloadType::MultiPart:
        return std::make_unique<CMTCurlDownloader>(std::move(callback), url, targetPath);
    case DownloadType::SingleTransfer:
        break;
    }
    // SingleTransfer leaves the switch, so it and any value outside the enum get the
    // single-transfer downloader.
    return std::make_unique<CCurlDownloader>(std::move(callback), url, targetPath);
}
