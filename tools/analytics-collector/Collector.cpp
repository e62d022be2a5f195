/*
 * Serves the collector over httplib. install registers three control routes and a catch-all POST
 * route. For each batch, that route decodes it, optionally checks every record, picks an answer
 * and appends accepted records to the output file. m_Lock guards the answer mode, the alternation
 * flag, the stop flag and the request log, and the condition variable waits on it. m_OutLock
 * separately serialises writes to the file. stop wakes the requests held by the stall and slow
 * answers.
 */
#include "tools/analytics-collector/Collector.h"

#include "tools/analytics-collector/BodyDecoder.h"

#include <httplib.h>

#include <fstream>

namespace AnalyticsCollector {

void Collector::install(httplib::Server& server) {
    // Sets the mode for later batches; an unknown or missing set parameter gives 400 and leaves
    // the mode unchanged. Resetting m_FailNext makes a fresh alternate run start with a failure.
    server.Post("/_control/answer", [this](const httplib::Request& request, httplib::Response& response) {
        auto answer = ParseAnswer(request.get_param_value("set"));
        if (!answer) {
            response.status = 400;
            response.set_content("unknown answer\n", "text/plain");
            return;
        }
        std::lock_guard lock(m_Lock);
        m_Answer = *answer;
        m_FailNext = true;
        response.set_content("ok\n", "text/plain");
    });
    // Returns one line per logged post, in arrival order, as logRequest stored them.
    server.Get("/_control/requests", [this](const httplib::Request&, httplib::Response& response) {
        std::string text;
        {
            std::lock_guard lock(m_Lock);
            for (const std::string& line : m_Requests)
                text += line + "\n";
        }
        response.set_content(text, "text/plain");
    });
    // Clears only the log; the answer mode and the records file stay as they are.
    server.Post("/_control/reset", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(m_Lock);
        m_Requests.clear();
        response.set_content("ok\n", "text/plain");
    });
    // The negative lookahead sends every POST path except those under /_control/ here, so a batch
    // may be posted to any such path.
    server.Post(R"(/(?!_control/).*)", [this](const httplib::Request& request, httplib::Response& response) {
        DecodedBatch batch = DecodeBody(request.body);
        std::string target = request.target;
        // Builds the tab-separated log line: status, record count, target, user agent and content
        // type.
        auto describe = [&](const std::string& status) {
            return status + "\t" + std::to_string(batch.records.size()) + "\t" + target + "\t" +
                   request.get_header_value("User-Agent") + "\t" + request.get_header_value("Content-Type");
        };
        // Record checks run before nextAnswer, so a refused batch does not advance the
        // alternation. Strict checking stops at the first bad record and quotes it in the error.
        if (batch.error.empty() && m_StrictRecords)
            for (const std::string& record : batch.records)
                if (!IsFileableRecord(record)) {
                    batch.error = "not a record: " + record;
                    break;
                }
        if (!batch.error.empty()) {
            logRequest(describe("400"));
            response.status = 400;
            response.set_content(batch.error + "\n", "text/plain");
            return;
        }
        // A slow answer holds the request for kSlowAnswerMilliseconds, or less if stop comes
        // first. It then takes the ok path without a second log line.
        const Answer answer = nextAnswer();
        if (answer == Answer::Slow) {
            logRequest(describe("slow")); // on arrival, like a stalled post
            waitForStop(std::chrono::milliseconds(kSlowAnswerMilliseconds));
        }
        switch (answer) {
        case Answer::Ok:
        case Answer::Alternate:
        case Answer::Slow:
        case Answer::Huge:
            // A failed write overrides the chosen answer with 500, even for a huge or slow answer.
            if (!appendRecords(batch.records)) {
                logRequest(describe("500"));
                response.status = 500;
                response.set_content("cannot write the records\n", "text/plain");
                return;
            }
            if (answer != Answer::Slow)
                logRequest(describe("200"));
            response.status = 200;
            response.set_content(answer == Answer::Huge ? std::string(kHugeAnswerBytes, 'k') : "ok\n",
                                 "text/plain");
            return;
        case Answer::Fail:
            logRequest(describe("500"));
            response.status = 500;
            response.set_content("collector told to fail\n", "text/plain");
            return;
        case Answer::Empty:
            logRequest(describe("204"));
            response.status = 204;
            return;
        case Answer::Stall:
            // Waits with no limit, holding a pool thread, and answers 503 only once stop is
            // called.
            logRequest(describe("stall"));
            waitForStop(std::nullopt);
            response.status = 503;
            return;
        }
    });
}

// The flag is set under m_Lock before notifying, so no waiter misses it. A request that starts
// waiting after stop returns at once.
void Collector::stop() {
    {
        std::lock_guard lock(m_Lock);
        m_Stopping = true;
    }
    m_Stopped.notify_all();
}

// Under alternate, calls return Fail, Ok, Fail and so on, flipping m_FailNext each time; any other
// mode is returned as it stands.
Answer Collector::nextAnswer() {
    std::lock_guard lock(m_Lock);
    if (m_Answer != Answer::Alternate)
        return m_Answer;
    bool fail = m_FailNext;
    m_FailNext = !m_FailNext;
    return fail ? Answer::Fail : Answer::Ok;
}

void Collector::logRequest(const std::string& line) {
    std::lock_guard lock(m_Lock);
    m_Requests.push_back(line);
}

// Opens the file for appending on each batch, under m_OutLock rather than m_Lock, so a slow write
// does not hold up the control routes. Returns false if the open or any write failed.
bool Collector::appendRecords(const std::vector<std::string>& records) {
    std::lock_guard lock(m_OutLock);
    std::ofstream file(m_Out, std::ios::binary | std::ios::app);
    for (const std::string& record : records)
        file << record << '\n';
    file.flush();
    return static_cast<bool>(file);
}

// The predicate is checked under the lock before waiting and after each wake-up, so spurious
// wake-ups are ignored. With a limit, the wait ends after longest whether stop was called or not.
void Collector::waitForStop(std::optional<std::chrono::milliseconds> longest) {
    std::unique_lock lock(m_Lock);
    if (longest)
        m_Stopped.wait_for(lock, *longest, [this] { return m_Stopping; });
    else
        m_Stopped.wait(lock, [this] { return m_Stopping; });
}

} // namespace AnalyticsCollector
