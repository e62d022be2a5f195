/*
 * Stores crash records as parts split around their track id and time, then writes them during a
 * crash using only appends of ready bytes and digits formatted in a stack buffer. addTemplate
 * allocates, so it must run before any crash; write uses only the stored parts, the file and the
 * queue's crash path.
 */
#include "analytics/tracker/CrashRecords.h"

#include "analytics/sdk/RecordQueue.h"
#include "analytics/sdk/TrackId.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <chrono>

namespace quxin::tracking {
namespace {

// Decimal digits of a non-negative number into `buffer`, without allocating; returns the length.
size_t formatDecimal(int64_t value, char (&buffer)[24]) {
    // Digits come out lowest first, so they are collected reversed and copied back: 4072 gives
    // "2704" and then "4072", length 4, and zero still gives "0" through the do loop.
    char reversed[24];
    size_t length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && length < sizeof reversed);
    for (size_t i = 0; i < length; ++i)
        buffer[i] = reversed[length - 1 - i];
    return length;
}

} // namespace

CrashRecords::CrashRecords(const std::string& stagingFile) : m_File(Platform::FromNativeText(stagingFile)) {}

bool CrashRecords::addTemplate(const std::string& record) {
    const std::string head = "{\"_track_id\":";
    const std::string timeKey = ",\"time\":";
    if (!record.starts_with(head + "0,"))
        return false;
    // rfind takes the last occurrence of the time placeholder followed by "type", passing over any
    // earlier match.
    size_t time = record.rfind(timeKey + "0,\"type\":");
    if (time == std::string::npos)
        return false;
    // Example: head is 13 bytes, so middle starts at 14, just past the track id's 0, and runs up
    // to the time's 0; tail starts just past that 0.
    const size_t middleStart = head.size() + 1;
    const size_t timeDigit = time + timeKey.size();
    // The base is drawn again until it differs from the base of every stored template.
    int64_t trackIdBase;
    do
        trackIdBase = qx_analytics::NewTrackId(0);
    while (std::any_of(m_Templates.begin(), m_Templates.end(),
                       [&](const Template& other) { return other.trackIdBase == trackIdBase; }));
    m_Templates.push_back({head, record.substr(middleStart, timeDigit - middleStart),
                           record.substr(timeDigit + 1), trackIdBase});
    return true;
}

void CrashRecords::write(qx_analytics::RecordQueue* queue) noexcept {
    // A line end first: a line torn by an earlier crash then costs only itself.
    m_File.Append("\r\n", 2);
    if (queue)
        queue->appendForCrash(m_File);
    // One millisecond apart, in the order they were reported.
    int64_t milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    char digits[24];
    for (const Template& part : m_Templates) {
        m_File.Append(part.head.data(), part.head.size());
        // The track id is the base plus the time's last four digits: at 12345 ms the base gets
        // 2345 added.
        m_File.Append(digits, formatDecimal(part.trackIdBase + milliseconds % 10000, digits));
        m_File.Append(part.middle.data(), part.middle.size());
        m_File.Append(digits, formatDecimal(milliseconds, digits));
        m_File.Append(part.tail.data(), part.tail.size());
        m_File.Append("\r\n", 2);
        ++milliseconds;
    }
}

} // namespace quxin::tracking
