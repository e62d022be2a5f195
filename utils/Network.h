#pragma once

#include <cstdint>
#include <optional>

namespace Utils {

// Network reachability as one value: bits 0-15 the connectivity flags, bits 16-23 the verdict
// (0 connected to the Internet, or the network manager could not be asked; 1 no connectivity at all;
// 2 some connectivity, but not to the Internet). 0 therefore means "could not ask"; a manager that
// is there but cannot answer a question gives the worse answer (no connectivity, not the Internet).
// A verdict other than "connected" is logged.
uint32_t CheckNetwork();

// The same value, as this system's network manager gives it, without the log.
uint32_t AskNetworkState();

inline constexpr uint32_t kNetworkFlagsInternet = 0x40;
inline constexpr uint32_t kNetworkFlagsLocal = 0x20;

// The verdict of a network state. "Online" also stands for "could not ask".
enum class NetworkVerdict : uint32_t { Online = 0, Offline = 1, NoInternet = 2 };
// A state's verdict; a verdict this build does not know reads as not online.
NetworkVerdict NetworkVerdictOf(uint32_t state);
// A state's connectivity flags.
inline uint32_t NetworkFlagsOf(uint32_t state) {
    return state & 0xFFFF;
}

// The value from the connectivity flags and whether the Internet is reached: no flags at all are "no
// connectivity", whatever else was said.
uint32_t NetworkStateFromFlags(uint32_t flags, bool connectedToInternet);

// The value for a connectivity state of NetworkManager (1 none, 2 portal, 3 limited, 4 full), or for
// no answer at all.
uint32_t NetworkStateFromConnectivity(std::optional<uint32_t> connectivity);

} // namespace Utils
