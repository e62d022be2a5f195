#pragma once

#include "analytics/sdk/RecordQueue.h"

#include <string>
#include <vector>

// Records for the queue's tests, and a queue filled with them.
inline std::string record(int number) {
    return R"({"n":)" + std::to_string(number) + "}";
}

// A record as the SDK writes it (a collector can file it), numbered by its track id.
inline std::string fullRecord(int number) {
    return R"({"_track_id":)" + std::to_string(number) +
           R"(,"distinct_id":"d","lib":{"$lib":"cpp"},"properties":{"n":1},"time":1700000000000,"type":"track"})";
}

inline std::vector<std::string> records(int first, int count) {
    std::vector<std::string> result;
    for (int i = first; i < first + count; ++i)
        result.push_back(record(i));
    return result;
}

inline void addAll(qx_analytics::RecordQueue& queue, const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        queue.add(text);
}
