/*
 * Chooses the download route from the system's version name and whether it is 64-bit.
 */
#include "config/DownloadRoute.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kProductNumber = 639;
// Products that publish a separate package for 64-bit systems.
constexpr int kProductsWith64BitPackage[] = {267, 385, 257, 335, 318};

} // namespace

std::wstring DownloadRoute(const std::wstring& osVersionName, bool is64BitSystem) {
    // Any name containing "XP" returns before the 64-bit check, so even a 64-bit XP system gets
    // the XP route.
    if (osVersionName.find(L"XP") != std::wstring::npos)
        return L"download_silent_xp";
    // Only a product in the list, on a 64-bit system, gets the 64-bit route.
    const bool has64BitPackage =
        std::ranges::find(kProductsWith64BitPackage, kProductNumber) != std::end(kProductsWith64BitPackage);
    return has64BitPackage && is64BitSystem ? L"download_silent_64" : L"download_silent";
}
