/*
 * Asks NetworkManager over the system D-Bus for its connectivity value and turns it into the
 * program's network state; when the bus or the call fails, no value is passed on.
 */
#include "utils/Network.h"

#include <memory>
#include <systemd/sd-bus.h>

namespace Utils {
namespace {

// Two seconds, so that a service that does not answer cannot stall the caller.
constexpr uint64_t kCallTimeoutMicroseconds = 2'000'000;

std::optional<uint32_t> askNetworkManager() {
    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0)
        return std::nullopt;
    // The bus is flushed and released on every return path.
    std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)> bus(raw, &sd_bus_flush_close_unref);
    sd_bus_set_method_call_timeout(bus.get(), kCallTimeoutMicroseconds);
    uint32_t connectivity = 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int rc = sd_bus_get_property_trivial(bus.get(), "org.freedesktop.NetworkManager",
                                         "/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager",
                                         "Connectivity", &error, 'u', &connectivity);
    // The error is freed whether or not the call succeeded.
    sd_bus_error_free(&error);
    if (rc < 0)
        return std::nullopt;
    return connectivity;
}

} // namespace

uint32_t AskNetworkState() {
    return NetworkStateFromConnectivity(askNetworkManager());
}

} // namespace Utils
