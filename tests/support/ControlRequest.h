#pragma once

#include <optional>
#include <string>

namespace TestSupport {

// What one of the test servers answered to a control request.
struct ControlAnswer {
    long status = 0;
    std::string body;
};

// GET `url` (POST `body` when there is one) on one of the test servers. The server is trusted whatever
// its certificate: control requests only drive the tests. Throws std::runtime_error when the server
// cannot be reached.
ControlAnswer SendControl(const std::string& url, const std::optional<std::string>& body = std::nullopt);

// `text` escaped for a query value.
std::string QueryValue(const std::string& text);

} // namespace TestSupport
