/*
 * Keeps the process-wide table from window handle to window record under one mutex, together with
 * the handle counter and each thread's own state. The table owns each record until
 * UnregisterWindow gives it back to the caller. Own hands the calling thread a raw pointer only to
 * records made on that thread, identified by sharing its queue. QueueOf lets any thread reach a
 * window's queue through a shared pointer that outlives the record.
 */
#include "platform/window/WindowState.h"

#include <atomic>
#include <unordered_map>

namespace Platform::WindowInternals {

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<WindowHandle, std::unique_ptr<WindowRecord>> windows;
};

Registry& TheRegistry() {
    // A function-local static is constructed once, on first use, even when threads call this at
    // the same time.
    static Registry registry;
    return registry;
}

} // namespace

ThreadState& CurrentThread() {
    // Each thread gets its own state on first use, including a fresh queue that its windows will
    // share.
    thread_local ThreadState state;
    return state;
}

WindowHandle NewHandle() {
    // The atomic increment keeps two threads from getting the same handle; numbering starts at 1.
    static std::atomic<WindowHandle> next{1};
    return next++;
}

void RegisterWindow(std::unique_ptr<WindowRecord> record) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    // The handle is read before the move, since the pointer is empty afterwards.
    const WindowHandle handle = record->handle;
    registry.windows.emplace(handle, std::move(record));
}

std::unique_ptr<WindowRecord> UnregisterWindow(WindowHandle window) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    auto found = registry.windows.find(window);
    if (found == registry.windows.end())
        return nullptr;
    // Ownership moves to the caller before the erase, so erasing does not destroy the record;
    // DestroyNativeWindow still needs it for kNcDestroy.
    std::unique_ptr<WindowRecord> record = std::move(found->second);
    registry.windows.erase(found);
    return record;
}

WindowRecord* Own(WindowHandle window) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    auto found = registry.windows.find(window);
    // A record whose queue differs from this thread's was created on another thread and is
    // refused.
    if (found == registry.windows.end() || found->second->queue != CurrentThread().queue)
        return nullptr;
    // Only this thread changes or removes its own records, so the pointer stays valid after the lock.
    return found->second.get();
}

std::shared_ptr<ThreadQueue> QueueOf(WindowHandle window) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    auto found = registry.windows.find(window);
    // A window being torn down already counts as gone, so posting to it and IsWindow fail while
    // its record still exists.
    if (found == registry.windows.end() || found->second->destroying)
        return nullptr;
    return found->second->queue;
}

} // namespace Platform::WindowInternals
