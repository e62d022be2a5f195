#include "analytics/tracker/Delivery.h"

#include "analytics/sdk/Diagnostics.h"
#include "analytics/sdk/Sdk.h"
#include "utils/Invariant.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace quxin::tracking {
namespace {

constexpr auto kPause = std::chrono::milliseconds(1);

} // namespace

Delivery::Delivery() : m_Shared(std::make_shared<Shared>()) {}

Delivery::~Delivery() {
    shutdown();
}

void Delivery::addPending(int count) {
    m_Shared->pending.fetch_add(count);
}

int Delivery::pending() const {
    return m_Shared->pending.load();
}

void Delivery::request(bool immediate) {
    if (m_Shared->stopping)
        return;
    if (qx_analytics::Sdk::LastSendSucceeded()) {
        run(*m_Shared, immediate);
        return;
    }
    qx_analytics::DebugLine("[Analytics] Sending messages asynchronously");
    {
        std::lock_guard lock(m_Shared->threadsMutex);
        ++m_Shared->runningThreads;
    }
    try {
        std::thread([shared = m_Shared, immediate] {
            run(*shared, immediate);
            std::lock_guard lock(shared->threadsMutex);
            UTILS_INVARIANT(shared->runningThreads > 0); // this thread was counted before it started
            --shared->runningThreads;
            shared->threadsDone.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        {
            std::lock_guard lock(m_Shared->threadsMutex);
            --m_Shared->runningThreads;
        }
        run(*m_Shared, immediate); // no thread to be had: deliver here rather than not at all
    }
}

void Delivery::run(Shared& shared, bool immediate) {
    std::lock_guard delivery(shared.deliveryMutex); // held for the whole delivery
    if (!immediate) {
        std::this_thread::sleep_for(kPause);
        shared.pending.fetch_add(1); // counted even while stopping: the last delivery looks at it
        return;
    }
    flushPending(shared, false);
}

void Delivery::flushPending(Shared& shared, bool lastDelivery) {
    // Once shutdown began, a detached delivery stops: the last delivery posts what is pending itself,
    // trying again at once since its posts end by the shutdown's deadline anyway.
    for (int attempt = 0;
         attempt < kAttempts && shared.pending.load() > 0 && (lastDelivery || !shared.stopping); ++attempt) {
        if (qx_analytics::Sdk::FlushAll()) {
            shared.pending.exchange(0);
            return;
        }
        if (!lastDelivery)
            std::this_thread::sleep_for(kPause);
    }
}

void Delivery::shutdown() {
    if (m_Shared->stopping.exchange(true))
        return;
    // Every post from here on, those of the detached deliveries included, ends by the deadline.
    qx_analytics::Sdk::EndPostsBy(std::chrono::steady_clock::now() + kLastDeliveryTime);
    {
        std::unique_lock lock(m_Shared->threadsMutex);
        m_Shared->threadsDone.wait(lock, [&] { return m_Shared->runningThreads == 0; });
    }
    std::lock_guard delivery(m_Shared->deliveryMutex);
    flushPending(*m_Shared, true);
}

} // namespace quxin::tracking
