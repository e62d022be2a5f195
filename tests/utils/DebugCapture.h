#pragma once

#include <functional>
#include <string>

namespace TestSupport {

// Runs `body` and returns, in UTF-8, what this process wrote on the debugger output channel
// meanwhile (the diagnostic log's channel: standard error on Linux, the debugger's on Windows).
std::string CaptureDebugOutput(const std::function<void()>& body);

} // namespace TestSupport
