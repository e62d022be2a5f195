#include "utils/Network.h"

#include "utils/DebugLog.h"

namespace Utils {

uint32_t NetworkStateFromConnectivity(std::optional<uint32_t> connectivity) {
    // No manager, and a manager that has not checked yet (0, unknown), are both "could not ask":
    // the installer then goes on as if online rather than blocking an install it cannot judge.
    if (!connectivity || *connectivity == 0)
        return 0;
    if (*connectivity == 1) {
        UTILS_LOG(L"GetConnectivity %d\r\n", 0);
        return kNetworkVerdictOffline << 16;
    }
    if (*connectivity == 2 || *connectivity == 3) {
        UTILS_LOG(L"get_IsConnectedToInternet:%d\r\n", 0);
        return kNetworkFlagsLocal | kNetworkVerdictNoInternet << 16;
    }
    return kNetworkFlagsInternet;
}

} // namespace Utils
