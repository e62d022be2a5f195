/*
 * Picks the proxy for a URL from the usual proxy environment variables first, then from the
 * desktop portal's proxy resolver on the user's session bus. An environment route wins even when
 * it is direct because no_proxy matched. The portal is asked only when no proxy variable applies.
 * Its first answer with a known scheme decides, and any bus failure gives a default ProxyRoute.
 */
#include "platform/ProxyLookup.h"

#include "platform/ProxyRules.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace Platform {
namespace {

// The desktop's resolver may start on demand and read a configuration script: a few seconds.
constexpr uint64_t kPortalWaitMicroseconds = 5'000'000;

// The variable in lower case first, as libcurl and most tools read them, then in upper case.
std::string_view variable(const char* lowerName, const char* upperName) {
    // An empty value counts as unset, so an empty lower-case variable lets the upper-case one
    // decide.
    for (const char* name : {lowerName, upperName}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

std::optional<ProxyRoute> environmentRoute(const AddressParts& address) {
    std::string_view proxy;
    if (address.scheme == "https")
        proxy = variable("https_proxy", "HTTPS_PROXY");
    else if (address.scheme == "http")
        proxy = variable("http_proxy", "HTTP_PROXY");
    // all_proxy covers http and https when their own variables are empty, and it is the only
    // variable read for any other scheme.
    if (proxy.empty())
        proxy = variable("all_proxy", "ALL_PROXY");
    if (proxy.empty())
        return std::nullopt;
    // A no_proxy match gives an empty proxy marked as coming from the environment, which still
    // keeps the portal from being asked.
    if (BypassedByNoProxy(variable("no_proxy", "NO_PROXY"), address))
        return ProxyRoute{{}, ProxySource::Environment};
    return ProxyRoute{std::string(proxy), ProxySource::Environment};
}

// The resolver's answers are URIs: "direct://", "http://host:port", "socks5://host:port", ...
std::optional<std::string> proxyOfAnswer(std::string_view answer) {
    if (answer.starts_with("direct://"))
        return std::string();
    for (std::string_view scheme :
         {"http://", "https://", "socks4://", "socks4a://", "socks5://", "socks5h://"})
        if (answer.starts_with(scheme))
            return std::string(answer);
    if (answer.starts_with("socks://")) // any SOCKS: the newest
        return "socks5://" + std::string(answer.substr(8));
    // An unknown scheme gives nullopt, so the caller tries the next answer.
    return std::nullopt;
}

using Bus = std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)>;
using Message = std::unique_ptr<sd_bus_message, decltype(&sd_bus_message_unref)>;

ProxyRoute desktopRoute(const std::string& url) {
    sd_bus* rawBus = nullptr;
    if (sd_bus_open_user(&rawBus) < 0)
        return {};
    Bus bus(rawBus, &sd_bus_flush_close_unref);
    sd_bus_message* rawCall = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.portal.Desktop",
                                       "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.ProxyResolver", "Lookup") < 0)
        return {};
    Message call(rawCall, &sd_bus_message_unref);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* rawReply = nullptr;
    // A failed append skips the call, and the error is freed on both paths before the result is
    // checked.
    int called = sd_bus_message_append(call.get(), "s", url.c_str()) < 0
                     ? -1
                     : sd_bus_call(bus.get(), call.get(), kPortalWaitMicroseconds, &error, &rawReply);
    sd_bus_error_free(&error);
    if (called < 0)
        return {};
    Message reply(rawReply, &sd_bus_message_unref);
    char** answers = nullptr;
    if (sd_bus_message_read_strv(reply.get(), &answers) < 0 || !answers)
        return {};
    std::optional<std::string> chosen;
    // The loop frees every string, even those after the chosen one, and then the array, because
    // sd_bus_message_read_strv gives their ownership to the caller.
    for (char** answer = answers; *answer; ++answer) {
        if (!chosen)
            chosen = proxyOfAnswer(*answer);
        std::free(*answer);
    }
    std::free(answers);
    return chosen ? ProxyRoute{*chosen, ProxySource::Desktop} : ProxyRoute{};
}

} // namespace

ProxyRoute ProxyForUrl(const std::string& url) {
    if (std::optional<ProxyRoute> route = environmentRoute(SplitAddress(url)))
        return *route;
    return desktopRoute(url);
}

} // namespace Platform
