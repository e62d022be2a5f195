#pragma once

#include <memory>
#include <string>

namespace TestSupport {

// The user's proxy setting for the life of this object, kept where the system keeps it: the proxy
// environment variables on Linux, the Internet options in the registry on Windows (which every
// program of the Wine prefix reads: tests that set it run alone).
class SystemProxy {
public:
    // Every address through `proxy` ("http://[user:password@]host:port"), except those `bypass`
    // names in the system's own syntax (no_proxy on Linux, the bypass list on Windows).
    static std::unique_ptr<SystemProxy> Fixed(const std::string& proxy, const std::string& bypass = {});
    // The configuration script at `scriptUrl` decides (Windows; Linux has no such setting of its own).
    static std::unique_ptr<SystemProxy> Script(const std::string& scriptUrl);
    // Nothing set: direct.
    static std::unique_ptr<SystemProxy> None();

    virtual ~SystemProxy() = default;
};

} // namespace TestSupport
