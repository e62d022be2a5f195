#include "utils/Network.h"

#include "platform/windows/ComOnThisThread.h"
#include "utils/DebugLog.h"

#include <netlistmgr.h>
#include <objbase.h>

namespace Utils {

// The network list manager's connectivity flags (0x40 IPv4 internet, 0x20 IPv4 local network, ...)
// with the verdict in the high word: 1 not connected, 2 connected without internet. 0 when the
// manager cannot be created.
uint32_t CheckNetwork() {
    Platform::ComOnThisThread com(COINIT_MULTITHREADED);
    INetworkListManager* manager = nullptr;
    if (FAILED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_INetworkListManager,
                                reinterpret_cast<void**>(&manager))) ||
        !manager)
        return 0;
    NLM_CONNECTIVITY connectivity = NLM_CONNECTIVITY_DISCONNECTED;
    VARIANT_BOOL connected = VARIANT_FALSE;
    VARIANT_BOOL internet = VARIANT_FALSE;
    HRESULT asked = manager->GetConnectivity(&connectivity);
    if (SUCCEEDED(asked))
        asked = manager->IsConnected(&connected);
    if (SUCCEEDED(asked))
        asked = manager->IsConnectedToInternet(&internet);
    manager->Release();
    if (FAILED(asked))
        return 0;
    const auto flags = static_cast<uint32_t>(connectivity);
    if (connected != VARIANT_TRUE) {
        UTILS_LOG(L"GetConnectivity %d\r\n", static_cast<int>(connectivity));
        return flags | kNetworkVerdictOffline << 16;
    }
    if (internet != VARIANT_TRUE) {
        UTILS_LOG(L"get_IsConnectedToInternet:%d\r\n", 0);
        return flags | kNetworkVerdictNoInternet << 16;
    }
    return flags;
}

} // namespace Utils
