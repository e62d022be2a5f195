/*
 * Asks the desktop's file-chooser portal on the user's session bus for one directory.
 * AskPortalForFolder opens its own connection and predicts the request object's path from its
 * unique name and a token. It subscribes to that object's Response signal and only then calls
 * OpenFile asynchronously. Wait pumps the bus until OnOpenFileReply or OnResponse finishes the
 * shared Request, or until the stop descriptor becomes readable. The reply shows whether any
 * portal took the request; the Response signal carries the chosen URIs, which LocalPathOfUri turns
 * into a local path.
 */
#include "platform/linux/FolderPortal.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string_view>
#include <time.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalObject = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr uint32_t kResponseSuccess = 0;

using Bus = std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)>;
using Slot = std::unique_ptr<sd_bus_slot, decltype(&sd_bus_slot_unref)>;

// One request to the portal: the reply to the call gives the request's object, whose Response
// signal carries the user's answer.
struct Request {
    sd_bus* bus = nullptr;
    std::string handle;   // the request object we listen on
    bool replied = false; // a portal took the request
    // Releases the signal subscription when the Request goes; reset swaps it when the portal
    // answers on another path.
    Slot responseMatch{nullptr, &sd_bus_slot_unref};
    bool done = false;
    PortalFolderAnswer answer;

    // Only the first outcome stands: a later reply, signal or bus failure leaves it unchanged.
    void finish(PortalFolderAnswer::Outcome outcome, std::string folder = {}) {
        if (done)
            return;
        done = true;
        answer = {outcome, std::move(folder)};
    }
};

int OnResponse(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& request = *static_cast<Request*>(data);
    uint32_t response = 0;
    // A response code other than success counts as cancelled, as does a success whose results hold
    // no usable file URI.
    if (sd_bus_message_read(message, "u", &response) < 0 || response != kResponseSuccess) {
        request.finish(PortalFolderAnswer::Outcome::Cancelled);
        return 0;
    }
    std::string folder;
    // The results are a dictionary of strings to variants; only "uris" is read, and every other
    // entry is skipped so that the read position stays on the next entry.
    if (sd_bus_message_enter_container(message, 'a', "{sv}") > 0) {
        while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
            const char* key = nullptr;
            if (sd_bus_message_read(message, "s", &key) < 0)
                break;
            if (std::string_view(key) == "uris" && sd_bus_message_enter_container(message, 'v', "as") > 0) {
                char** uris = nullptr;
                if (sd_bus_message_read_strv(message, &uris) >= 0 && uris) {
                    // Only the first URI is used; the array and its strings belong to the caller
                    // once read, so each is freed.
                    if (uris[0])
                        folder = LocalPathOfUri(uris[0]);
                    for (char** uri = uris; *uri; ++uri)
                        std::free(*uri);
                    std::free(uris);
                }
                sd_bus_message_exit_container(message);
            } else {
                sd_bus_message_skip(message, "v");
            }
            sd_bus_message_exit_container(message);
        }
    }
    request.finish(folder.empty() ? PortalFolderAnswer::Outcome::Cancelled
                                  : PortalFolderAnswer::Outcome::Chosen,
                   folder);
    return 0;
}

bool ListenForResponse(Request& request, const std::string& handle) {
    request.handle = handle;
    sd_bus_slot* slot = nullptr;
    // Matches Response from any sender on that object; OnResponse gets a pointer to the Request,
    // which owns the match and so outlives it.
    if (sd_bus_match_signal(request.bus, &slot, nullptr, handle.c_str(), kRequest, "Response", OnResponse,
                            &request) < 0)
        return false;
    request.responseMatch.reset(slot);
    return true;
}

int OnOpenFileReply(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto& request = *static_cast<Request*>(data);
    // An error here means no portal took the request: another dialog may be tried.
    const char* handle = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "o", &handle) < 0) {
        request.finish(PortalFolderAnswer::Outcome::NoPortal);
        return 0;
    }
    // Marked before any signal comes: from here a failure means cancelled rather than no portal,
    // and stopping must close the request.
    request.replied = true;
    // Portals older than the handle token answer on an object of their own choice.
    if (handle != request.handle && !ListenForResponse(request, handle))
        request.finish(PortalFolderAnswer::Outcome::Cancelled);
    return 0;
}

// The object path the portal gives a request from this connection with this token.
std::string RequestPath(const char* uniqueName, const std::string& token) {
    // Example: unique name ":1.42" with token "t" gives
    // "/org/freedesktop/portal/desktop/request/1_42/t".
    std::string sender = uniqueName[0] == ':' ? uniqueName + 1 : uniqueName;
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(kPortalObject) + "/request/" + sender + "/" + token;
}

// Waits for the bus until the request is done or the caller stops; false when stopped.
bool Wait(Request& request, int stopDescriptor) {
    while (!request.done) {
        const int processed = sd_bus_process(request.bus, nullptr);
        if (processed < 0) {
            request.finish(request.replied ? PortalFolderAnswer::Outcome::Cancelled
                                           : PortalFolderAnswer::Outcome::NoPortal);
            break;
        }
        // A positive result means more messages may be queued, so processing repeats before
        // polling.
        if (processed > 0)
            continue;
        // The timeout is an absolute CLOCK_MONOTONIC deadline in microseconds, or UINT64_MAX for
        // none; it becomes a poll timeout rounded up, e.g. a deadline 1500 microseconds away gives
        // 2 ms.
        uint64_t timeout = UINT64_MAX;
        sd_bus_get_timeout(request.bus, &timeout);
        int milliseconds = -1;
        if (timeout != UINT64_MAX) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const uint64_t nowMicro = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
            milliseconds = timeout > nowMicro ? int((timeout - nowMicro + 999) / 1000) : 0;
        }
        pollfd descriptors[2] = {{sd_bus_get_fd(request.bus), short(sd_bus_get_events(request.bus)), 0},
                                 {stopDescriptor, POLLIN, 0}};
        // An interrupted poll just goes round the loop again.
        if (poll(descriptors, 2, milliseconds) < 0 && errno != EINTR)
            return false;
        if (descriptors[1].revents & POLLIN)
            return false;
    }
    return true;
}

} // namespace

std::string LocalPathOfUri(const std::string& uri) {
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme))
        return {};
    std::string_view rest = std::string_view(uri).substr(kScheme.size());
    // "file:///path" or "file://localhost/path"
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return {};
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost")
        return {};
    rest = rest.substr(slash);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const std::string hex(rest.substr(i + 1, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                path += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        path += rest[i];
    }
    return path;
}

PortalFolderAnswer AskPortalForFolder(const std::string& title, const std::string& parentWindow,
                                      int stopDescriptor) {
    sd_bus* raw = nullptr;
    if (sd_bus_open_user(&raw) < 0)
        return {};
    // flush_close_unref sends any queued message, such as a Close call, before the connection
    // closes.
    Bus bus(raw, &sd_bus_flush_close_unref);
    const char* uniqueName = nullptr;
    if (sd_bus_get_unique_name(bus.get(), &uniqueName) < 0)
        return {};

    Request request;
    request.bus = bus.get();
    // A fixed token makes the request path predictable, so the match can be set up before the
    // call; the process and thread ids keep simultaneous requests apart.
    const std::string token = "tovaclip" + std::to_string(getpid()) + "_" + std::to_string(gettid());
    // Listening before asking: the answer may come right after the reply.
    if (!ListenForResponse(request, RequestPath(uniqueName, token)))
        return {};
    sd_bus_slot* call = nullptr;
    // The options dictionary has three entries (handle_token, directory and modal), hence the
    // count 3.
    if (sd_bus_call_method_async(bus.get(), &call, kPortalService, kPortalObject, kFileChooser, "OpenFile",
                                 OnOpenFileReply, &request, "ssa{sv}", parentWindow.c_str(), title.c_str(), 3,
                                 "handle_token", "s", token.c_str(), "directory", "b", 1, "modal", "b",
                                 1) < 0)
        return {};
    // Owning the call's slot keeps the reply callback tied to this function, which holds the
    // Request that the callback writes to.
    Slot callSlot(call, &sd_bus_slot_unref);
    // Close can only be sent once a reply has named the request object.
    if (!Wait(request, stopDescriptor)) {
        // The caller no longer waits: the dialog goes.
        if (request.replied)
            sd_bus_call_method_async(bus.get(), nullptr, kPortalService, request.handle.c_str(), kRequest,
                                     "Close", nullptr, nullptr, "");
        return {PortalFolderAnswer::Outcome::Cancelled, {}};
    }
    return request.answer;
}

} // namespace Platform
