#pragma once

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <string>
#include <vector>

namespace TestSupport {

// A private session bus (its own dbus-daemon) with our fake desktop portal (file chooser, proxy
// resolver: FAKE_PORTAL_PROXIES when it starts) on it, named by
// DBUS_SESSION_BUS_ADDRESS while the object lives; both are stopped with it.
class FakePortal {
public:
    // Throws std::runtime_error when the bus or the portal does not start.
    FakePortal();
    ~FakePortal();
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // The next request the portal received: "<parent window>\t<title>\t<directory 0|1>". False when
    // none came before the deadline.
    bool NextRequest(std::string& request, std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // Answers the pending request with the URI the user chose, or "cancel".
    void Answer(const std::string& uriOrCancel);

    // A program with its standard input and output on pipes.
    struct Child {
        int pid = -1;
        int input = -1;
        int output = -1;
        std::string pending; // read but not yet taken as a line
    };

private:
    TempDir m_Folder;
    ScopedEnvironment m_Environment;
    Child m_Bus;
    Child m_Portal;
};

} // namespace TestSupport
