#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace quxin::tracking {

// Decides when queued records are posted. Every tracking operation asks for a delivery after queuing
// its record: an immediate one posts everything while there is pending work, a deferred one only
// counts. A delivery runs on the caller's thread while the last post succeeded, otherwise on a
// detached thread so that an unreachable collector never blocks the caller.
//
// The detached threads share the delivery state with this object; shutdown() cuts their posts short,
// stops them from starting new ones and waits for them, so none of them outlives the SDK it uses.
class Delivery {
public:
    static constexpr int kAttempts = 3;
    // The last delivery at shutdown, posts in flight included, ends within this whatever the collector
    // does; closing the queue afterwards fits in what is left of the tracker's 2 seconds.
    static constexpr std::chrono::milliseconds kLastDeliveryTime{1500};

    Delivery();
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    void addPending(int count);
    int pending() const;
    void request(bool immediate);

    // The last delivery: up to three flushes of what is pending, all ended by kLastDeliveryTime.
    // Requests made afterwards do nothing; what was not delivered stays queued for the staging file.
    void shutdown();

private:
    struct Shared {
        std::mutex deliveryMutex; // one delivery at a time
        std::atomic<int> pending{0};
        std::atomic<bool> stopping{false};
        std::mutex threadsMutex; // guards runningThreads
        std::condition_variable threadsDone;
        int runningThreads{0};
    };

    static void run(Shared& shared, bool immediate);
    // Up to kAttempts flushes while work is pending; the first that succeeds clears it.
    static void flushPending(Shared& shared, bool lastDelivery);

    std::shared_ptr<Shared> m_Shared;
};

} // namespace quxin::tracking
