#pragma once

#include <string>
#include <string_view>

// The text rules of proxy settings, the same on every system: which proxy a setting names for an
// address, and which addresses bypass it.
namespace Platform {

// What a request's address says about where it goes. Scheme and host are in lower case, the host
// without the brackets of an IPv6 literal; the port is the scheme's default when the address has none.
struct AddressParts {
    std::string scheme;
    std::string host;
    int port = 0;
};
AddressParts SplitAddress(std::string_view url);

// The environment's "no_proxy": names separated by commas or spaces; a name matches its host and
// every host below it (a leading dot changes nothing), "name:port" only that port, "*" every address.
bool BypassedByNoProxy(std::string_view list, const AddressParts& address);

// The system setting's bypass list: patterns separated by ';' or spaces, '*' standing for any text,
// optionally with a scheme ("http://*.corp") or a port; "<local>" matches every host without a dot.
bool BypassedBySettingList(std::string_view list, const AddressParts& address);

// The proxy a system setting's list names for `scheme`: "host:port" serves every scheme, and in
// "http=a:1;https=b:2;socks=c:3" the entry of the scheme serves it, socks standing in for the others.
// The result carries the scheme libcurl should speak to the proxy ("http://a:1", "socks4://c:3");
// empty when the list names none for the scheme.
std::string ProxyFromSettingList(std::string_view list, std::string_view scheme);

// The first proxy of a list in the form a configuration script's answer takes after the system has
// read it ("a:1;b:2" or "PROXY a:1; DIRECT"), as libcurl's address; empty for DIRECT or nothing.
std::string FirstProxyOfList(std::string_view list);

// The proxy address for the diagnostic log: its credentials are left out.
std::string WithoutCredentials(std::string_view proxy);
// True when the address carries "user[:password]@" for the proxy.
bool HasCredentials(std::string_view proxy);

} // namespace Platform
