#include "utils/MessagePump.h"

#include "platform/window/WindowSystem.h"
#include "utils/Stopwatch.h"

namespace Utils {

namespace {

constexpr uint32_t kPumpMilliseconds = 100;

} // namespace

bool PumpMessages(Platform::WindowHandle window) {
    const uint32_t start = TickCount();
    Platform::Message message;
    while (true) {
        if (window != Platform::kNoWindow && !Platform::IsWindow(window))
            return false;
        const uint32_t elapsed = TickCount() - start;
        if (elapsed > kPumpMilliseconds)
            return true;
        // The wait ends with the budget: with no input coming, the caller goes on when its time is up.
        switch (Platform::WaitForMessageWithin(message, kPumpMilliseconds + 1 - elapsed)) {
        case Platform::MessageWait::Quit:
            Platform::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        case Platform::MessageWait::TimedOut:
            break;
        case Platform::MessageWait::Taken:
            // Typed text already arrives as Msg::kChar, so there is nothing to translate first.
            Platform::DeliverMessage(message);
            break;
        }
    }
}

} // namespace Utils
