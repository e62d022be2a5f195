#include "utils/Network.h"

#include "utils/DebugLog.h"

namespace Utils {

uint32_t CheckNetwork() {
    const uint32_t state = AskNetworkState();
    if (state >> 16 == kNetworkVerdictOffline)
        UTILS_LOG(L"GetConnectivity %d\r\n", 0);
    else if (state >> 16 == kNetworkVerdictNoInternet)
        UTILS_LOG(L"get_IsConnectedToInternet:%d\r\n", 0);
    return state;
}

uint32_t NetworkStateFromFlags(uint32_t flags, bool connectedToInternet) {
    if (flags == 0)
        return kNetworkVerdictOffline << 16;
    return connectedToInternet ? flags : flags | kNetworkVerdictNoInternet << 16;
}

uint32_t NetworkStateFromConnectivity(std::optional<uint32_t> connectivity) {
    // No manager, and a manager that has not checked yet (0, unknown), are both "could not ask":
    // the installer then goes on as if online rather than blocking an install it cannot judge.
    if (!connectivity || *connectivity == 0)
        return 0;
    if (*connectivity == 1)
        return NetworkStateFromFlags(0, false);
    if (*connectivity == 2 || *connectivity == 3)
        return NetworkStateFromFlags(kNetworkFlagsLocal, false);
    return NetworkStateFromFlags(kNetworkFlagsInternet, true);
}

} // namespace Utils
