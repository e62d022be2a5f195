// A stand-in for the desktop portal on a test's private session bus. It owns the portal's name.
// File chooser: it prints one line per OpenFile request ("REQUEST <parent window>\t<title>\t<directory
// 0|1>"), and answers each request with the next line it reads on standard input: a URI the user
// "chose", or "cancel". Proxy resolver: it answers every Lookup with the proxy URIs of the variable
// FAKE_PORTAL_PROXIES (separated by spaces; "direct://" when it is unset).
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the parent window and title, scans the options for handle_token and directory, replies
// with the request's object path, then waits for one line on standard input and emits Response on
// that path.
int OpenFile(sd_bus_message* call, void*, sd_bus_error*) {
    const char* parent = nullptr;
    const char* title = nullptr;
    if (sd_bus_message_read(call, "ss", &parent, &title) < 0)
        return -EINVAL;
    std::string token;
    int directory = 0;
    // Unknown keys have their variant skipped, so the reader stays aligned for the next entry.
    sd_bus_message_enter_container(call, 'a', "{sv}");
    while (sd_bus_message_enter_container(call, 'e', "sv") > 0) {
        const char* key = nullptr;
        sd_bus_message_read(call, "s", &key);
        const std::string name = key;
        if (name == "handle_token") {
            const char* value = nullptr;
            sd_bus_message_read(call, "v", "s", &value);
            token = value;
        } else if (name == "directory") {
            sd_bus_message_read(call, "v", "b", &directory);
        } else {
            sd_bus_message_skip(call, "v");
        }
        sd_bus_message_exit_container(call);
    }
    sd_bus_message_exit_container(call);

    // A unique name such as ":1.42" becomes "1_42": the colon dropped and the dots turned into
    // underscores, as the request path needs.
    std::string sender = sd_bus_message_get_sender(call) + 1; // without the ':'
    for (char& c : sender)
        if (c == '.')
            c = '_';
    const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    std::printf("REQUEST %s\t%s\t%d\n", parent, title, directory);
    std::fflush(stdout);
    // The reply is sent and flushed before standard input is read, so the caller knows the request
    // path before the Response signal can come.
    sd_bus_reply_method_return(call, "o", handle.c_str());
    sd_bus_flush(sd_bus_message_get_bus(call));

    std::string answer;
    std::getline(std::cin, answer);
    sd_bus* bus = sd_bus_message_get_bus(call);
    // Code 1 means cancelled, with no results; code 0 carries a one-element "uris" array holding
    // the answer line.
    if (answer == "cancel")
        sd_bus_emit_signal(bus, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}", 1u,
                           0);
    else
        sd_bus_emit_signal(bus, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}", 0u, 1,
                           "uris", "as", 1, answer.c_str());
    // A positive return tells sd-bus that the reply has already been sent.
    return 1;
}

// Ignores the URI it is asked about and answers with the words of FAKE_PORTAL_PROXIES, which it
// reads again on each call.
int Lookup(sd_bus_message* call, void*, sd_bus_error*) {
    const char* uri = nullptr;
    if (sd_bus_message_read(call, "s", &uri) < 0)
        return -EINVAL;
    const char* configured = std::getenv("FAKE_PORTAL_PROXIES");
    std::istringstream words(configured ? configured : "direct://");
    std::vector<std::string> proxies;
    for (std::string word; words >> word;)
        proxies.push_back(word);
    sd_bus_message* reply = nullptr;
    if (sd_bus_message_new_method_return(call, &reply) < 0)
        return -ENOMEM;
    sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& proxy : proxies)
        sd_bus_message_append(reply, "s", proxy.c_str());
    sd_bus_message_close_container(reply);
    // A null bus sends on the message's own bus; a failed send is returned as the call's error.
    int sent = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return sent < 0 ? sent : 1;
}

const sd_bus_vtable kProxyResolver[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Lookup", "s", "as", Lookup, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kFileChooser[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", OpenFile, 0),
    SD_BUS_VTABLE_END,
};

} // namespace

// Registers both interfaces on one object path, takes the portal's well-known name, and prints
// READY for the test that waits on it. It then serves the bus until a bus call fails, which exits
// with status 1.
int main() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0)
        return 1;
    sd_bus_slot* slot = nullptr;
    sd_bus_slot* resolverSlot = nullptr;
    if (sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.portal.FileChooser", kFileChooser, nullptr) < 0 ||
        sd_bus_add_object_vtable(bus, &resolverSlot, "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.portal.ProxyResolver", kProxyResolver, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0)
        return 1;
    std::printf("READY\n");
    std::fflush(stdout);
    while (true) {
        // A positive result means a message was handled, so the loop runs again at once; only at
        // zero does it block for more traffic.
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0)
            return 1;
        if (processed == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            return 1;
    }
}
