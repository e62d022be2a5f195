#include "utils/Network.h"

#include "utils/DebugLog.h"

namespace Utils {

uint32_t CheckNetwork() {
    const uint32_t state = AskNetworkState();
    const NetworkVerdict verdict = NetworkVerdictOf(state);
    if (verdict == NetworkVerdict::Offline)
        UTILS_LOG(L"GetConnectivity %d\r\n", 0);
    else if (verdict == NetworkVerdict::NoInternet)
        UTILS_LOG(L"get_IsConnectedToInternet:%d\r\n", 0);
    return state;
}

NetworkVerdict NetworkVerdictOf(uint32_t state) {
    switch (state >> 16) {
    case 0:
        return NetworkVerdict::Online;
    case 1:
        return NetworkVerdict::Offline;
    default:
        return NetworkVerdict::NoInternet;
    }
}

namespace {

uint32_t withVerdict(NetworkVerdict verdict, uint32_t flags) {
    return static_cast<uint32_t>(verdict) << 16 | flags;
}

} // namespace

uint32_t NetworkStateFromFlags(uint32_t flags, bool connectedToInternet) {
    if (flags == 0)
        return withVerdict(NetworkVerdict::Offline, 0);
    return withVerdict(connectedToInternet ? NetworkVerdict::Online : NetworkVerdict::NoInternet, flags);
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
