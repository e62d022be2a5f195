#pragma once

#include "tools/download-server/Fault.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace DownloadServer {

// The faults in force, by request path (as the client sends it, without the query). Shared by every
// connection and the control endpoint.
class FaultTable {
public:
    // The faults of `path`, in the order they take over from one another.
    void set(const std::string& path, std::vector<Fault> faults);
    void clear(const std::string& path);
    void clearAll();

    // The fault a request to `path` meets, if any; counts the request against times=K.
    std::optional<Fault> take(const std::string& path, std::string_view method);

private:
    std::mutex m_Mutex;
    std::map<std::string, std::deque<Fault>> m_Faults;
};

} // namespace DownloadServer
