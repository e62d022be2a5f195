#include "utils/Network.h"

#include "platform/windows/ComOnThisThread.h"

#include <netlistmgr.h>
#include <objbase.h>

namespace Utils {

uint32_t AskNetworkState() {
    Platform::ComOnThisThread com(COINIT_MULTITHREADED);
    INetworkListManager* manager = nullptr;
    if (FAILED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_INetworkListManager,
                                reinterpret_cast<void**>(&manager))) ||
        !manager)
        return 0;
    // A question the manager cannot answer counts as the worse answer: no connectivity flags, not on
    // the Internet. The second question matters only when there is some connectivity.
    NLM_CONNECTIVITY connectivity = NLM_CONNECTIVITY_DISCONNECTED;
    const uint32_t flags =
        SUCCEEDED(manager->GetConnectivity(&connectivity)) ? static_cast<uint32_t>(connectivity) : 0;
    VARIANT_BOOL internet = VARIANT_FALSE;
    const bool connectedToInternet =
        flags != 0 && SUCCEEDED(manager->IsConnectedToInternet(&internet)) && internet == VARIANT_TRUE;
    manager->Release();
    CoFreeUnusedLibraries();
    return NetworkStateFromFlags(flags, connectedToInternet);
}

} // namespace Utils
