#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace qx_analytics {

struct HttpResponse {
    // -1: the transfer itself failed, or the answer was larger than HttpSender::kAnswerLimit bytes.
    int status{-1};
    // The server's reply; the HTTP library's error text when the transfer failed; the first
    // kAnswerLimit bytes (headers included) of an answer that was too large.
    std::string body;
    std::map<std::string, std::string> headers;
    // The request went out, in full or in part: without an answer the collector may still have taken it.
    bool requestSent{false};
};

using HttpHeaders = std::map<std::string, std::string>;

// What the record queue posts its batches through.
class RecordSender {
public:
    virtual ~RecordSender() = default;
    // Posts `body`; an empty content type leaves the HTTP library's default for form posts. Throws
    // only when no request could be made at all.
    virtual HttpResponse post(const std::string& body, const std::string& contentType,
                              const HttpHeaders& headers) = 0;
    virtual const HttpHeaders& headers() const = 0;
    // Posts in flight and later ones end by `deadline`, answered or not. Callable from any thread; a
    // sender whose posts never wait has nothing to cut short.
    virtual void endPostsBy(std::chrono::steady_clock::time_point /*deadline*/) {}
};

// Posts to the collector over libcurl: a fresh transfer per post, 3 seconds in all, no redirects, an
// http or https address only, and an answer of at most kAnswerLimit bytes kept in memory. A post waits
// on its own transfer so that endPostsBy can wake it and cut it short at once.
class HttpSender : public RecordSender {
public:
    static constexpr const char* kUserAgent = "QX Analytics CPP SDK 0.9";
    static constexpr long kTimeoutSeconds = 3;
    // The collector's answer is a short acknowledgement; more is cut there and the post counts as failed.
    static constexpr size_t kAnswerLimit = 64 * 1024;

    explicit HttpSender(std::string serverUrl);
    ~HttpSender() override;
    HttpSender(const HttpSender&) = delete;
    HttpSender& operator=(const HttpSender&) = delete;

    HttpResponse post(const std::string& body, const std::string& contentType,
                      const HttpHeaders& headers) override;
    const HttpHeaders& headers() const override { return m_Headers; }
    void endPostsBy(std::chrono::steady_clock::time_point deadline) override;
    const std::string& serverUrl() const { return m_ServerUrl; }

private:
    using Clock = std::chrono::steady_clock;

    std::optional<Clock::time_point> deadline();
    // Runs the transfer (a libcurl easy handle) until it ends or the deadline passes; returns libcurl's
    // result code.
    int perform(void* curl, bool& requestSent);
    // The posts in flight, by their transfer (a libcurl multi handle), so that a new deadline wakes them.
    void track(void* transfer);
    void untrack(void* transfer);

    std::string m_ServerUrl;
    HttpHeaders m_Headers;      // none are added on this system
    std::mutex m_TransfersLock; // guards m_Deadline and m_Transfers
    std::optional<Clock::time_point> m_Deadline;
    std::set<void*> m_Transfers;
};

} // namespace qx_analytics
