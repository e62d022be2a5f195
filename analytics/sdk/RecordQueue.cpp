#include "analytics/sdk/RecordQueue.h"

#include "analytics/sdk/BodyEncoding.h"
#include "analytics/sdk/Diagnostics.h"
#include "analytics/sdk/RecordShape.h"
#include "platform/AppendOnlyFile.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <fstream>

namespace qx_analytics {
namespace {

constexpr char kLineEnd[] = "\r\n";
// Enough of a dropped line to recognise it in the log.
constexpr size_t kLoggedLength = 200;

bool isTransientRefusal(int status) {
    return status == 408 || status == 429; // time-out and rate limit: the batch itself is fine
}

} // namespace

RecordQueue::RecordQueue(std::string stagingPath, std::unique_ptr<RecordSender> sender)
    : m_StagingPath(std::move(stagingPath)), m_Sender(std::move(sender)) {}

void RecordQueue::add(std::string record) {
    std::lock_guard lock(m_QueueLock);
    m_Records.push_back(std::move(record));
    dropOverCapacityLocked();
}

bool RecordQueue::flush() {
    std::lock_guard flushLock(m_FlushLock); // one batch in flight; taken before the queue lock
    RecordSender* sender = nullptr;
    std::vector<std::string> batch;
    {
        std::lock_guard lock(m_QueueLock);
        readStagingLocked(true);
        const size_t count = std::min(kBatchSize, m_Records.size());
        if (count == 0)
            return true;
        sender = m_Sender.get(); // stays while the flush lock is held
        if (!sender)
            return false; // closed
        batch.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            batch.push_back(std::move(m_Records.front()));
            m_Records.pop_front();
        }
    }
    Settled settled = deliver(*sender, std::move(batch));
    if (!settled.complete) {
        std::lock_guard lock(m_QueueLock);
        putBackLocked(settled.retry);
        keepUnconfirmedLocked(settled.unconfirmed);
    }
    return settled.complete;
}

RecordQueue::Settled RecordQueue::deliver(RecordSender& sender, std::vector<std::string> batch) {
    Settled settled;
    // The parts of the batch still to post, in order; a refused part gives way to its two halves.
    std::deque<std::vector<std::string>> parts;
    parts.push_back(std::move(batch));
    while (!parts.empty()) {
        std::vector<std::string> part = std::move(parts.front());
        parts.pop_front();
        const Outcome outcome = post(sender, part);
        if (outcome == Outcome::Delivered)
            continue;
        if (outcome == Outcome::Refused) {
            if (part.size() == 1) {
                ErrorLine("Analytics record refused by the collector, dropped: " + part.front());
                continue;
            }
            const auto middle = part.begin() + static_cast<ptrdiff_t>(part.size() / 2);
            parts.emplace_front(std::make_move_iterator(middle), std::make_move_iterator(part.end()));
            parts.emplace_front(std::make_move_iterator(part.begin()), std::make_move_iterator(middle));
            continue;
        }
        // The collector is not taking anything now: what is left waits for a later flush.
        auto& kept = outcome == Outcome::Unconfirmed ? settled.unconfirmed : settled.retry;
        kept.insert(kept.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        break;
    }
    for (auto& part : parts)
        settled.retry.insert(settled.retry.end(), std::make_move_iterator(part.begin()),
                             std::make_move_iterator(part.end()));
    settled.complete = settled.retry.empty() && settled.unconfirmed.empty();
    return settled;
}

RecordQueue::Outcome RecordQueue::post(RecordSender& sender, const std::vector<std::string>& records) {
    try {
        std::string text = "[";
        for (size_t i = 0; i < records.size(); ++i) {
            if (i > 0)
                text += ',';
            text += records[i];
        }
        text += ']';
        auto body = EncodeBody(text);
        if (!body)
            return Outcome::Failed;
        const HttpResponse response = sender.post(*body, "", sender.headers());
        m_LastSendSucceeded = response.status == 200;
        if (response.status == 200)
            return Outcome::Delivered;
        if (response.status >= 400 && response.status < 500 && !isTransientRefusal(response.status))
            return Outcome::Refused;
        if (response.status == -1 && response.requestSent)
            return Outcome::Unconfirmed;
        return Outcome::Failed;
    } catch (const std::exception& error) {
        ErrorLine(std::string("Exception when flush failed: (") + error.what() + ") ");
    } catch (...) {
        ErrorLine("Exception when flush failed: (unknown) ");
    }
    return Outcome::Failed; // whatever stopped it, the records are not lost
}

bool RecordQueue::flushAll() {
    {
        std::lock_guard lock(m_QueueLock);
        readStagingLocked(true);
    }
    while (size() > 0)
        if (!flush())
            return false;
    return true;
}

void RecordQueue::endPostsBy(std::chrono::steady_clock::time_point deadline) {
    std::lock_guard lock(m_QueueLock); // close() replaces the sender under this lock too
    if (m_Sender)
        m_Sender->endPostsBy(deadline);
}

bool RecordQueue::close() {
    // A batch in flight settles first, so its records are written below and the sender is not in use.
    std::lock_guard flushLock(m_FlushLock);
    std::lock_guard lock(m_QueueLock);
    // Not emptied here: until the new file is in place the old one keeps every staged record.
    readStagingLocked(false);
    m_Sender.reset();
    if (m_StagingPath.empty())
        return true;
    std::string text;
    for (const auto* records : {&m_Unconfirmed, &m_Records})
        for (const std::string& record : *records)
            text += record + kLineEnd;
    // A new file replaces the old one: a kill or a full disk on the way leaves the old content.
    if (Platform::ReplaceFileAtomically(Platform::FromNativeText(m_StagingPath), text))
        return true;
    ErrorLine("Analytics staging file could not be written: " + m_StagingPath);
    return false;
}

size_t RecordQueue::size() const {
    std::lock_guard lock(m_QueueLock);
    return m_Records.size();
}

std::vector<std::string> RecordQueue::records() const {
    std::lock_guard lock(m_QueueLock);
    return {m_Records.begin(), m_Records.end()};
}

bool RecordQueue::appendForCrash(Platform::AppendOnlyFile& file) noexcept {
    // The crashed thread may hold the lock, or another thread may: give up rather than wait.
    std::unique_lock lock(m_QueueLock, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    bool complete = true;
    for (const auto* records : {&m_Unconfirmed, &m_Records})
        for (const std::string& record : *records)
            complete = file.Append(record.data(), record.size()) && file.Append(kLineEnd, 2) && complete;
    return complete;
}

void RecordQueue::readStagingLocked(bool emptyFile) {
    if (!m_StagingPending)
        return;
    m_StagingPending = false;
    if (m_StagingPath.empty())
        return;
    std::ifstream file(m_StagingPath, std::ios::binary);
    if (!file)
        return; // nothing staged
    const size_t room = kCapacity - std::min(kCapacity, m_Records.size() + m_Unconfirmed.size());
    if (room > 0) {
        std::deque<std::string> staged;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            // A line cut by a crash, or anything else that is not a record, would make the collector
            // refuse every batch it rides in.
            if (!IsRecord(line)) {
                ErrorLine("Analytics staging line dropped, not a record: " + line.substr(0, kLoggedLength));
                continue;
            }
            staged.push_back(std::move(line));
            if (staged.size() > room)
                staged.pop_front(); // the newest ones are kept
        }
        m_Records.insert(m_Records.begin(), std::make_move_iterator(staged.begin()),
                         std::make_move_iterator(staged.end()));
    }
    file.close();
    if (!emptyFile)
        return;
    // What was read is in memory now; close() writes back whatever is left at the end of the run. The
    // file is emptied in place, not replaced, since a crash handler may hold it open for appending.
    std::ofstream truncate(m_StagingPath, std::ios::binary | std::ios::trunc);
    if (!truncate)
        ErrorLine("Analytics staging file could not be emptied: " + m_StagingPath);
}

void RecordQueue::putBackLocked(std::vector<std::string>& batch) {
    const size_t room = kCapacity - std::min(kCapacity, m_Records.size() + m_Unconfirmed.size());
    const size_t count = std::min(batch.size(), room);
    // The newest records of the batch are the ones kept when there is not room for all.
    m_Records.insert(m_Records.begin(), std::make_move_iterator(batch.end() - static_cast<ptrdiff_t>(count)),
                     std::make_move_iterator(batch.end()));
}

void RecordQueue::keepUnconfirmedLocked(std::vector<std::string>& records) {
    m_Unconfirmed.insert(m_Unconfirmed.end(), std::make_move_iterator(records.begin()),
                         std::make_move_iterator(records.end()));
    dropOverCapacityLocked();
}

void RecordQueue::dropOverCapacityLocked() {
    // Records that may have arrived already go first, then the oldest waiting ones.
    while (m_Records.size() + m_Unconfirmed.size() > kCapacity) {
        if (!m_Unconfirmed.empty())
            m_Unconfirmed.pop_front();
        else
            m_Records.pop_front();
    }
}

} // namespace qx_analytics
