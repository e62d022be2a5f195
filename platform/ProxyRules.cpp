/*
 * Reads proxy settings as plain text without asking the system. SplitAddress reduces a request's
 * URL to scheme, host and port; the two bypass checks match that against a no_proxy list or a
 * system bypass list; the list readers turn a setting or a script's answer into a libcurl proxy
 * address. Private helpers split lists and host:port text, parse IPv4 blocks and match '*'
 * patterns, each working only on its arguments.
 */
#include "platform/ProxyRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

namespace Platform {
namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::vector<std::string_view> splitAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // start may equal the size so a trailing piece is still taken; empty pieces are skipped, so
    // "a,,b" gives "a" and "b", and empty text gives no parts.
    while (start <= text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int defaultPort(std::string_view scheme) {
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    return 0;
}

int parsePort(std::string_view text) {
    int port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // -1 unless the whole text is a number, as for "80x" or empty text; from_chars reads a leading
    // '-', so "-5" gives -5, which callers reject by range.
    return error == std::errc() && end == text.data() + text.size() ? port : -1;
}

// "host", "host:port" or "[v6]:port": the host and the port (0 when none is written).
std::pair<std::string, int> splitHostPort(std::string_view text) {
    // Bracketed IPv6: the brackets are dropped, "[::1]:8080" giving ("::1", 8080); without a
    // closing bracket the whole text becomes the host.
    if (text.starts_with('[')) {
        size_t close = text.find(']');
        if (close == std::string_view::npos)
            return {lowerCase(text), 0};
        std::string_view rest = text.substr(close + 1);
        int port = rest.starts_with(':') ? parsePort(rest.substr(1)) : 0;
        return {lowerCase(text.substr(1, close - 1)), port};
    }
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
        return {lowerCase(text), 0}; // no port, or a bare IPv6 literal
    return {lowerCase(text.substr(0, colon)), parsePort(text.substr(colon + 1))};
}

bool parseIpv4(std::string_view text, uint32_t& address) {
    std::vector<std::string_view> parts = splitAny(text, ".");
    // The dot count rejects "1..2.3.4" and "1.2.3.4.", which splitAny alone would read as four
    // parts.
    if (parts.size() != 4 || std::ranges::count(text, '.') != 3)
        return false;
    address = 0;
    for (std::string_view part : parts) {
        int value = parsePort(part);
        if (value < 0 || value > 255)
            return false;
        address = address << 8 | static_cast<uint32_t>(value);
    }
    return true;
}

// "10.0.0.0/8" against an IPv4 host.
bool inIpv4Block(std::string_view block, const std::string& host) {
    size_t slash = block.find('/');
    uint32_t network = 0;
    uint32_t address = 0;
    // Callers pass only entries holding '/'; a prefix length outside 0..32, or a block or host
    // that is not dotted IPv4, never matches.
    int bits = parsePort(block.substr(slash + 1));
    if (bits < 0 || bits > 32 || !parseIpv4(block.substr(0, slash), network) || !parseIpv4(host, address))
        return false;
    // Shifting a 32-bit value by 32 is undefined, hence the zero case, which matches every
    // address; /8 gives 0xFF000000.
    uint32_t mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
    return (network & mask) == (address & mask);
}

// `pattern` with '*' standing for any text, without regard to case.
bool wildcardMatch(std::string_view pattern, std::string_view text) {
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    // On a mismatch the scan returns to the last '*', lets it take one more character of text, and
    // goes on after it; with no '*' seen the mismatch is final.
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                             std::tolower(static_cast<unsigned char>(text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match empty text, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string withScheme(std::string_view proxy, std::string_view scheme) {
    if (proxy.find("://") != std::string_view::npos)
        return std::string(proxy);
    return std::string(scheme) + "://" + std::string(proxy);
}

// Where the "user:password@" of an address would be: from after "://" to the first '/'.
std::string_view authorityOf(std::string_view proxy, size_t& start) {
    size_t scheme = proxy.find("://");
    // start tells the caller where the authority begins: 0 without a scheme, else just after
    // "://".
    start = scheme == std::string_view::npos ? 0 : scheme + 3;
    size_t end = proxy.find('/', start);
    return proxy.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

} // namespace

AddressParts SplitAddress(std::string_view url) {
    AddressParts parts;
    size_t schemeEnd = url.find("://");
    // No scheme means http, which also decides the default port below.
    parts.scheme = schemeEnd == std::string_view::npos ? "http" : lowerCase(url.substr(0, schemeEnd));
    std::string_view rest = schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    auto [host, port] = splitHostPort(rest);
    parts.host = std::move(host);
    // A missing, zero or unreadable port takes the scheme's default; a scheme other than http or
    // https gives 0.
    parts.port = port > 0 ? port : defaultPort(parts.scheme);
    return parts;
}

bool BypassedByNoProxy(std::string_view list, const AddressParts& address) {
    for (std::string_view entry : splitAny(list, ", \t")) {
        if (entry == "*")
            return true;
        // An entry with '/' is only ever an IPv4 block and never matches by name.
        if (entry.find('/') != std::string_view::npos) {
            if (inIpv4Block(entry, address.host))
                return true;
            continue;
        }
        // Leading dots go, so ".corp.com" and "corp.com" both match "corp.com" and "a.corp.com".
        while (entry.starts_with('.'))
            entry.remove_prefix(1);
        auto [name, port] = splitHostPort(entry);
        // An entry's port must equal the address's port, which already holds the scheme's default.
        if (name.empty() || (port != 0 && port != address.port))
            continue;
        const std::string& host = address.host;
        // The character before the matched suffix must be a dot, so "corp.com" does not match
        // "xcorp.com".
        if (host == name ||
            (host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.'))
            return true;
    }
    return false;
}

bool BypassedBySettingList(std::string_view list, const AddressParts& address) {
    // Patterns with a port compare against "host:port" with the default filled in, such as
    // "example.com:443" for an https address.
    const std::string hostAndPort = address.host + ":" + std::to_string(address.port);
    for (std::string_view entry : splitAny(list, "; \t\r\n")) {
        // Only a plain name is local: a dot or colon, so any domain name or IP literal, is not.
        if (lowerCase(entry) == "<local>") {
            if (address.host.find_first_of(".:") == std::string::npos)
                return true;
            continue;
        }
        // A scheme prefix limits the entry to addresses of that scheme and is removed before
        // matching.
        if (size_t scheme = entry.find("://"); scheme != std::string_view::npos) {
            if (lowerCase(entry.substr(0, scheme)) != address.scheme)
                continue;
            entry.remove_prefix(scheme + 3);
        }
        // ":*" stands for any port, so such an entry is matched on the host alone, like an entry
        // without a colon.
        const bool withPort = entry.find(':') != std::string_view::npos && !entry.ends_with(":*");
        if (wildcardMatch(entry, withPort ? hostAndPort : address.host) ||
            (entry.ends_with(":*") && wildcardMatch(entry.substr(0, entry.size() - 2), address.host)))
            return true;
    }
    return false;
}

std::string ProxyFromSettingList(std::string_view list, std::string_view scheme) {
    // For https over "a:1;https=b:2", a:1 is kept as the entry for every scheme, but https=b:2
    // returns at once, so a scheme's own entry wins wherever it stands; the first bare entry beats
    // socks.
    std::string forEveryScheme;
    std::string socks;
    for (std::string_view entry : splitAny(list, "; \t\r\n")) {
        size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            if (forEveryScheme.empty())
                forEveryScheme = withScheme(entry, "http");
            continue;
        }
        std::string key = lowerCase(entry.substr(0, equals));
        std::string_view value = entry.substr(equals + 1);
        // An empty value such as "ftp=" names nothing and is passed over.
        if (value.empty())
            continue;
        if (key == scheme)
            return withScheme(value, "http");
        if (key == "socks")
            socks = withScheme(value, "socks4");
    }
    return forEveryScheme.empty() ? socks : forEveryScheme;
}

std::string FirstProxyOfList(std::string_view list) {
    // Entries split on ';' only and are trimmed, since a blank separates keyword from host inside
    // an entry.
    for (std::string_view entry : splitAny(list, ";")) {
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.front())))
            entry.remove_prefix(1);
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back())))
            entry.remove_suffix(1);
        if (entry.empty())
            continue;
        size_t space = entry.find(' ');
        // An entry without a keyword is a bare host:port, spoken to as http; "DIRECT" in any case
        // gives empty, meaning direct.
        if (space == std::string_view::npos)
            return lowerCase(entry) == "direct" ? std::string() : withScheme(entry, "http");
        std::string keyword = lowerCase(entry.substr(0, space));
        std::string_view host = entry.substr(space + 1);
        while (host.starts_with(' '))
            host.remove_prefix(1);
        if (keyword == "proxy" || keyword == "http")
            return withScheme(host, "http");
        if (keyword == "https")
            return withScheme(host, "https");
        // SOCKS without a version is spoken as socks5.
        if (keyword == "socks" || keyword == "socks5")
            return withScheme(host, "socks5");
        if (keyword == "socks4")
            return withScheme(host, "socks4");
        // A kind libcurl cannot speak: the next entry may serve.
    }
    return {};
}

std::string WithoutCredentials(std::string_view proxy) {
    size_t start = 0;
    std::string_view authority = authorityOf(proxy, start);
    // The last '@' of the authority ends the credentials, so an '@' inside the password is dropped
    // with them.
    size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(proxy);
    return std::string(proxy.substr(0, start)) + std::string(proxy.substr(start + at + 1));
}

bool HasCredentials(std::string_view proxy) {
    size_t start = 0;
    // Only the authority is searched, so an '@' after the first '/' does not count.
    return authorityOf(proxy, start).find('@') != std::string_view::npos;
}

} // namespace Platform
