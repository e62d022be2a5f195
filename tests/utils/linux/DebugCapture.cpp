#include "tests/utils/DebugCapture.h"

#include "tests/support/TestSupport.h"

namespace TestSupport {

// The channel is standard error here.
std::string CaptureDebugOutput(const std::function<void()>& body) {
    return CaptureStandardError(body);
}

} // namespace TestSupport
