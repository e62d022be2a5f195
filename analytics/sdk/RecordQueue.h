#pragma once

#include "analytics/sdk/HttpSender.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {
class AppendOnlyFile;
}

namespace qx_analytics {

// Serialised records waiting to be posted, oldest first, bounded so that an unreachable collector
// costs a fixed amount of memory. Batches of up to 30 are posted one at a time. A batch the collector
// refuses as malformed is split until its good records are delivered and the refused ones dropped; one
// that did not arrive goes back to the head as far as there is room; one that went out without an
// answer may have been taken, so it is never posted again in this run and waits in the staging file,
// which carries what is left over from one run to the next.
class RecordQueue {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr size_t kBatchSize = 30;

    // An empty staging path keeps records in memory only.
    RecordQueue(std::string stagingPath, std::unique_ptr<RecordSender> sender);

    // Appends a record; beyond the capacity the oldest one is dropped.
    void add(std::string record);
    // Posts one batch; true when the queue was empty or every record of the batch was delivered or
    // refused for good.
    bool flush();
    // Posts batches until the queue is empty (true) or one fails (false).
    bool flushAll();
    // Posts in flight and later ones end by `deadline`, whatever the collector does.
    void endPostsBy(std::chrono::steady_clock::time_point deadline);
    // Replaces the staging file with every record not delivered and releases the sender; nothing is
    // posted afterwards. False when the staging file could not be written (it then keeps its content).
    bool close();

    size_t size() const;
    std::vector<std::string> records() const;
    // The outcome of the most recent request; false before the first.
    bool lastSendSucceeded() const { return m_LastSendSucceeded.load(); }

    // For a crash handler: appends the records not delivered to `file`, one per line, if the queue can
    // be had at once. Allocates nothing and never waits.
    bool appendForCrash(Platform::AppendOnlyFile& file) noexcept;

private:
    enum class Outcome { Delivered, Refused, Unconfirmed, Failed };

    // What became of the records of one batch.
    struct Settled {
        std::vector<std::string> retry;       // not delivered: back to the head
        std::vector<std::string> unconfirmed; // sent without an answer: staged, never posted again
        bool complete{true};                  // every record was delivered or dropped
    };

    Settled deliver(RecordSender& sender, std::vector<std::string> batch);
    Outcome post(RecordSender& sender, const std::vector<std::string>& records);
    // Takes the staged records into the queue once per run; `emptyFile`: they are only in memory now.
    void readStagingLocked(bool emptyFile);
    void putBackLocked(std::vector<std::string>& batch);
    void keepUnconfirmedLocked(std::vector<std::string>& records);
    void dropOverCapacityLocked();

    const std::string m_StagingPath;
    std::unique_ptr<RecordSender> m_Sender; // replaced only by close(), with both locks held
    // Lock order: flush lock before queue lock. The flush lock keeps one batch in flight at a time;
    // adding takes only the queue lock, so records can be added while a batch is on its way.
    std::mutex m_FlushLock;
    mutable std::mutex m_QueueLock; // guards the records, the unconfirmed ones and the staging flag
    std::deque<std::string> m_Records;
    std::deque<std::string> m_Unconfirmed;
    bool m_StagingPending{true};
    std::atomic<bool> m_LastSendSucceeded{false};
};

} // namespace qx_analytics
