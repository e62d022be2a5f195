/*
 * Sets the Windows test proxy by writing the current user's Internet settings: four values under
 * the settings key plus a binary DefaultConnectionSettings record. InternetOptions saves every
 * value it will touch before writing, and its destructor writes the saved values back, deleting
 * any that did not exist before. Fixed, Script and None differ only in the flags and strings they
 * pass in, and Key does the registry reads, writes and deletes.
 */
#include "tests/support/SystemProxy.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace TestSupport {
namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kConnectionsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// The flags of the connection settings the Internet options write.
constexpr uint32_t kDirect = 1;
constexpr uint32_t kFixedProxy = 2;
constexpr uint32_t kScript = 4;
// Written as the first word of the binary record.
constexpr uint32_t kSettingsVersion = 0x46;

// A registry value's type and raw bytes, exactly as RegQueryValueExW returns them.
struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

class Key {
public:
    // RegCreateKeyExW also creates a missing key, so writing works on a fresh profile.
    explicit Key(const wchar_t* path) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_Key,
                            nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot open the Internet settings");
    }
    ~Key() { RegCloseKey(m_Key); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // The first query learns the size and the second fills the buffer. A value that is absent, or
    // that grows between the two calls, reads as nullopt.
    std::optional<Value> read(const wchar_t* name) const {
        Value value;
        DWORD size = 0;
        if (RegQueryValueExW(m_Key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.bytes.resize(size);
        if (RegQueryValueExW(m_Key, name, nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }
    // nullopt deletes the value, so restoring the saved state of a value that did not exist
    // removes it again. The delete's result is not checked, so an absent value is no error.
    void write(const wchar_t* name, const std::optional<Value>& value) const {
        if (!value) {
            RegDeleteValueW(m_Key, name);
            return;
        }
        if (RegSetValueExW(m_Key, name, 0, value->type, value->bytes.data(),
                           static_cast<DWORD>(value->bytes.size())) != ERROR_SUCCESS)
            throw std::runtime_error("cannot write the Internet settings");
    }

private:
    HKEY m_Key = nullptr;
};

// Little-endian: 1 becomes 01 00 00 00.
Value dword(uint32_t number) {
    Value value{REG_DWORD, std::vector<BYTE>(4)};
    for (int i = 0; i < 4; ++i)
        value.bytes[i] = static_cast<BYTE>(number >> (8 * i));
    return value;
}

// REG_SZ holds UTF-16, so each character gets a zero high byte and a wide terminator ends the
// string: "ab" becomes 61 00 62 00 00 00.
Value text(const std::string& ascii) {
    Value value{REG_SZ, {}};
    for (char c : ascii + '\0') {
        value.bytes.push_back(static_cast<BYTE>(c));
        value.bytes.push_back(0);
    }
    return value;
}

// The binary form the Internet options keep: version, change counter, flags, then the proxy, its
// bypass list and the script's address, each as a length and 8-bit text.
Value connectionSettings(uint32_t flags, const std::string& proxy, const std::string& bypass,
                         const std::string& script) {
    Value value{REG_BINARY, {}};
    auto add = [&](uint32_t number) {
        for (int i = 0; i < 4; ++i)
            value.bytes.push_back(static_cast<BYTE>(number >> (8 * i)));
    };
    add(kSettingsVersion);
    // The change counter is always 0.
    add(0);
    add(flags);
    // Each string is a length followed by its bytes without a terminator: proxy "h:1" adds 03 00
    // 00 00 then 'h' ':' '1', and an empty string adds only a zero length.
    for (const std::string* part : {&proxy, &bypass, &script}) {
        add(static_cast<uint32_t>(part->size()));
        value.bytes.insert(value.bytes.end(), part->begin(), part->end());
    }
    // Ends the record with 32 zero bytes.
    value.bytes.resize(value.bytes.size() + 32, 0);
    return value;
}

// The Internet options' setting, and what it replaced, put back at the end.
class InternetOptions : public SystemProxy {
public:
    // Saving comes first so the destructor can restore what was there. ProxyEnable is 1 only with
    // kFixedProxy, and an empty string deletes its value instead of writing an empty one.
    InternetOptions(uint32_t flags, const std::string& proxy, const std::string& bypass,
                    const std::string& script) {
        save();
        Key settings(kSettingsKey);
        settings.write(L"ProxyEnable", dword((flags & kFixedProxy) ? 1 : 0));
        settings.write(L"ProxyServer", proxy.empty() ? std::nullopt : std::optional(text(proxy)));
        settings.write(L"ProxyOverride", bypass.empty() ? std::nullopt : std::optional(text(bypass)));
        settings.write(L"AutoConfigURL", script.empty() ? std::nullopt : std::optional(text(script)));
        Key(kConnectionsKey)
            .write(L"DefaultConnectionSettings", connectionSettings(flags, proxy, bypass, script));
    }
    ~InternetOptions() override {
        Key settings(kSettingsKey);
        for (const auto& [name, value] : m_Saved)
            settings.write(name, value);
        Key(kConnectionsKey).write(L"DefaultConnectionSettings", m_SavedConnection);
    }

private:
    void save() {
        Key settings(kSettingsKey);
        for (const wchar_t* name : {L"ProxyEnable", L"ProxyServer", L"ProxyOverride", L"AutoConfigURL"})
            m_Saved.emplace_back(name, settings.read(name));
        m_SavedConnection = Key(kConnectionsKey).read(L"DefaultConnectionSettings");
    }

    // The names are string literals, so the stored pointers stay valid for the object's life.
    std::vector<std::pair<const wchar_t*, std::optional<Value>>> m_Saved;
    std::optional<Value> m_SavedConnection;
};

// The Internet options take the proxy without a scheme.
std::string withoutScheme(const std::string& proxy) {
    size_t scheme = proxy.find("://");
    return scheme == std::string::npos ? proxy : proxy.substr(scheme + 3);
}

} // namespace

std::unique_ptr<SystemProxy> SystemProxy::Fixed(const std::string& proxy, const std::string& bypass) {
    // Flags 1 | 2 = 3. Script passes 1 | 4 = 5, and None passes 1 alone.
    return std::make_unique<InternetOptions>(kDirect | kFixedProxy, withoutScheme(proxy), bypass, "");
}

std::unique_ptr<SystemProxy> SystemProxy::Script(const std::string& scriptUrl) {
    return std::make_unique<InternetOptions>(kDirect | kScript, "", "", scriptUrl);
}

std::unique_ptr<SystemProxy> SystemProxy::None() {
    return std::make_unique<InternetOptions>(kDirect, "", "", "");
}

} // namespace TestSupport
