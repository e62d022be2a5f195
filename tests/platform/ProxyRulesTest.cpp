// The text rules of proxy settings: addresses, bypass lists of both kinds, and the proxy lists of
// the system setting and of configuration scripts.
#include "platform/ProxyRules.h"

#include <gtest/gtest.h>

using namespace Platform;

// SplitAddress is expected to lower-case scheme and host, drop user info, strip the brackets of an
// IPv6 literal, default the port to 80 for http and 443 for https, and read a bare host as http.
TEST(ProxyRules, SplitAddress) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
    } cases[] = {
        {"http://Example.COM/x", "http", "example.com", 80},
        {"HTTPS://a.b:8443/x?y", "https", "a.b", 8443},
        {"https://user:pw@host/", "https", "host", 443},
        {"http://[::1]:81/", "http", "::1", 81},
        {"host.only", "http", "host.only", 80},
    };
    for (const Case& c : cases) {
        AddressParts parts = SplitAddress(c.url);
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
    }
}

TEST(ProxyRules, NoProxyList) {
    struct Case {
        const char* list;
        const char* url;
        bool bypassed;
    } cases[] = {
        {"", "http://a.example/", false},
        {"*", "http://a.example/", true},
        {"example", "http://a.example/", true},
        {".example", "http://a.example/", true},
        {"example", "http://notexample/", false},
        {"a.example", "http://A.Example/", true},
        {"localhost, 127.0.0.1", "http://127.0.0.1:8080/", true},
        {"a.example:8080", "http://a.example:8080/", true},
        {"a.example:8080", "http://a.example/", false},
        {"10.0.0.0/8", "http://10.1.2.3/", true},
        {"10.0.0.0/8", "http://11.1.2.3/", false},
        {"::1", "http://[::1]:80/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BypassedByNoProxy(c.list, SplitAddress(c.url)), c.bypassed) << c.list << " / " << c.url;
}

// The setting's list is split on semicolons: '<local>' covers dotless hosts only, '*' patterns
// match case-insensitively but *.corp.example leaves corp.example itself out, a scheme-led entry
// matches only that scheme, and an entry with a port needs the same port.
TEST(ProxyRules, SettingBypassList) {
    struct Case {
        const char* list;
        const char* url;
        bool bypassed;
    } cases[] = {
        {"", "http://a.example/", false},
        {"<local>", "http://intranet/", true},
        {"<local>", "http://a.example/", false},
        {"*.corp.example;10.*", "http://wiki.CORP.example/", true},
        {"*.corp.example;10.*", "http://10.0.0.1/", true},
        {"*.corp.example;10.*", "http://corp.example/", false},
        {"https://secure.example", "http://secure.example/", false},
        {"https://secure.example", "https://secure.example/", true},
        {"a.example:8080", "http://a.example:8080/", true},
        {"a.example:8080", "http://a.example/", false},
        {"127.0.0.1", "http://127.0.0.1:5000/x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BypassedBySettingList(c.list, SplitAddress(c.url)), c.bypassed) << c.list << " / " << c.url;
}

TEST(ProxyRules, SettingProxyList) {
    struct Case {
        const char* list;
        const char* scheme;
        const char* proxy;
    } cases[] = {
        {"p:3128", "https", "http://p:3128"},
        {"http=h:1;https=s:2", "http", "http://h:1"},
        {"http=h:1;https=s:2", "https", "http://s:2"},
        {"http=h:1", "https", ""},
        {"http=h:1;socks=k:1080", "https", "socks4://k:1080"},
        {"HTTPS=https://s:2", "https", "https://s:2"},
        {"u:pw@p:3128", "http", "http://u:pw@p:3128"},
        {"", "http", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProxyFromSettingList(c.list, c.scheme), c.proxy) << c.list << " / " << c.scheme;
}

// Only the first usable entry of a script's answer counts: DIRECT gives an empty string, a kind
// such as QUIC is passed over for the next entry, and a bare address reads as PROXY.
TEST(ProxyRules, ScriptAnswers) {
    struct Case {
        const char* answer;
        const char* proxy;
    } cases[] = {
        {"p:3128", "http://p:3128"},
        {"p:3128;q:8080", "http://p:3128"},
        {"PROXY p:3128; DIRECT", "http://p:3128"},
        {"DIRECT", ""},
        {"SOCKS5 s:1080", "socks5://s:1080"},
        {"HTTPS s:443", "https://s:443"},
        {"QUIC q:1; PROXY p:2", "http://p:2"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstProxyOfList(c.answer), c.proxy) << c.answer;
}

TEST(ProxyRules, CredentialsStayOutOfTheLog) {
    EXPECT_EQ(WithoutCredentials("http://user:pw@p:3128"), "http://p:3128");
    // An @ that comes after the first slash belongs to the path, not to user info, so nothing is
    // removed.
    EXPECT_EQ(WithoutCredentials("http://p:3128/path@x"), "http://p:3128/path@x");
    EXPECT_EQ(WithoutCredentials("user@p:1"), "p:1");
    EXPECT_TRUE(HasCredentials("http://user:pw@p:3128"));
    EXPECT_FALSE(HasCredentials("http://p:3128"));
}
