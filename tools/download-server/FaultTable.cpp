/*
 * Keeps a queue of faults for each request path behind one mutex. set replaces a path's whole
 * queue, clear and clearAll drop queues, and take serves the front fault to each request.
 */
#include "tools/download-server/FaultTable.h"

namespace DownloadServer {

void FaultTable::set(const std::string& path, std::vector<Fault> faults) {
    std::lock_guard lock(m_Mutex);
    m_Faults[path] = std::deque<Fault>(faults.begin(), faults.end());
}

void FaultTable::clear(const std::string& path) {
    std::lock_guard lock(m_Mutex);
    m_Faults.erase(path);
}

void FaultTable::clearAll() {
    std::lock_guard lock(m_Mutex);
    m_Faults.clear();
}

// Only the front fault counts; if it does not apply to the method, the request gets nothing and is
// not counted. The copy is taken before the count drops, so with times=1 the returned fault still
// shows 1. At zero the next fault moves up, and an emptied path is removed. A fault without times
// stays in front for good.
std::optional<Fault> FaultTable::take(const std::string& path, std::string_view method) {
    std::lock_guard lock(m_Mutex);
    auto found = m_Faults.find(path);
    if (found == m_Faults.end() || !found->second.front().appliesTo(method))
        return std::nullopt;
    Fault& current = found->second.front();
    const Fault fault = current;
    if (current.times && --*current.times == 0) {
        found->second.pop_front();
        if (found->second.empty())
            m_Faults.erase(found);
    }
    return fault;
}

} // namespace DownloadServer
