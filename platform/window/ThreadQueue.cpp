/*
 * Keeps the inbox that other threads fill for one thread: each post appends under the mutex and
 * then raises the wake signal, and the owning thread drains the posted messages, input and quit
 * request with the take methods, which return nullopt when nothing is there. The quit request is a
 * single slot rather than a queue. wait checks all three under the lock before it sleeps on the
 * signal.
 */
#include "platform/window/WindowState.h"

#include <cstdint>
#include <utility>

namespace Platform::WindowInternals {

std::uint32_t NowMilliseconds() {
    // The tick count of the steady clock, cut to 32 bits by the cast, so it wraps after 2^32 ms
    // (about 49.7 days).
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

void ThreadQueue::post(const Message& message) {
    {
        std::lock_guard lock(m_Lock);
        m_Posted.push_back(message);
    }
    // The signal is raised after the lock is released; since a raise before a wait ends that wait
    // at once, a post landing between wait's check and its sleep is not lost.
    wake();
}

void ThreadQueue::postInput(const InputEvent& event) {
    {
        std::lock_guard lock(m_Lock);
        m_Input.push_back(event);
    }
    wake();
}

void ThreadQueue::postQuit(int exitCode) {
    {
        std::lock_guard lock(m_Lock);
        // A second postQuit before takeQuit overwrites the first exit code.
        m_Quit = exitCode;
    }
    wake();
}

std::optional<Message> ThreadQueue::takePosted() {
    std::lock_guard lock(m_Lock);
    if (m_Posted.empty())
        return std::nullopt;
    Message message = m_Posted.front();
    m_Posted.pop_front();
    return message;
}

std::optional<InputEvent> ThreadQueue::takeInput() {
    std::lock_guard lock(m_Lock);
    if (m_Input.empty())
        return std::nullopt;
    InputEvent event = std::move(m_Input.front());
    m_Input.pop_front();
    return event;
}

std::optional<int> ThreadQueue::takeQuit() {
    std::lock_guard lock(m_Lock);
    // Resetting the slot while reading it means one quit request is reported once.
    return std::exchange(m_Quit, std::nullopt);
}

void ThreadQueue::wake() {
    m_Signal.raise();
}

void ThreadQueue::wait(const DisplayBackend& display, int timeoutMilliseconds) {
    {
        // Whatever arrived after the caller looked must not wait for the next wake-up.
        std::lock_guard lock(m_Lock);
        // A quit code of 0 still counts: the optional is tested for presence, not value.
        if (!m_Posted.empty() || !m_Input.empty() || m_Quit)
            return;
    }
    m_Signal.wait(display, timeoutMilliseconds);
}

} // namespace Platform::WindowInternals
