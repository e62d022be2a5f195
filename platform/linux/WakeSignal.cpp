/*
 * Wakes the windows' thread through a non-blocking eventfd counter. raise adds one to the counter.
 * wait polls the counter together with the display's descriptor, then drains the counter so that
 * the next wait blocks again.
 */
#include "platform/window/WakeSignal.h"

#include "platform/window/DisplayBackend.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform::WindowInternals {

// If eventfd fails, the handle is negative and the destructor skips the close.
WakeSignal::WakeSignal() : m_Handle(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal() {
    if (m_Handle >= 0)
        close(static_cast<int>(m_Handle));
}

void WakeSignal::raise() {
    const std::uint64_t one = 1;
    // A full counter already means "wake up"; nothing else can go wrong with a valid eventfd.
    [[maybe_unused]] ssize_t written = write(static_cast<int>(m_Handle), &one, sizeof one);
}

void WakeSignal::wait(const DisplayBackend& display, int timeoutMilliseconds) {
    const int displayDescriptor = display.eventDescriptor();
    pollfd descriptors[2] = {{static_cast<int>(m_Handle), POLLIN, 0}, {displayDescriptor, POLLIN, 0}};
    const nfds_t count = displayDescriptor >= 0 ? 2 : 1;
    // After a signal interrupts it, poll is retried with the full timeout again.
    while (poll(descriptors, count, timeoutMilliseconds) < 0 && errno == EINTR) {
    }
    std::uint64_t drained = 0;
    // Because the descriptor is non-blocking, this read returns at once when nothing was raised.
    [[maybe_unused]] ssize_t read = ::read(static_cast<int>(m_Handle), &drained, sizeof drained);
}

} // namespace Platform::WindowInternals
