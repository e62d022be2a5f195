/*
 * Turns a proxy route into one line for the diagnostic log, naming where the route came from.
 */
#include "platform/ProxyLookup.h"

#include "platform/ProxyRules.h"

namespace Platform {
namespace {

const char* sourceName(ProxySource source) {
    switch (source) {
    case ProxySource::Environment:
        return "environment";
    case ProxySource::Desktop:
        return "desktop setting";
    case ProxySource::SystemSetting:
        return "system setting";
    case ProxySource::Script:
        return "configuration script";
    case ProxySource::Nothing:
        break;
    }
    return "nothing set";
}

} // namespace

std::string DescribeRoute(const ProxyRoute& route) {
    const std::string why = std::string(" (") + sourceName(route.source) + ")";
    return route.Direct() ? "direct" + why : "proxy " + WithoutCredentials(route.proxy) + why;
}

} // namespace Platform
