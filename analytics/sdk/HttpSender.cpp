#include "analytics/sdk/HttpSender.h"

#include "analytics/sdk/Diagnostics.h"
#include "platform/CurlRequest.h"
#include "platform/RedirectGuard.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace qx_analytics {
namespace {

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What one post has taken in of its answer, headers and body together, against the limit.
struct Answer {
    HttpResponse& response;
    size_t received{0};
    bool tooLarge{false};

    // False once the limit is passed: the transfer then stops.
    bool take(size_t bytes) {
        received += bytes;
        tooLarge = tooLarge || received > HttpSender::kAnswerLimit;
        return !tooLarge;
    }
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<Answer*>(user);
    const size_t bytes = size * count;
    const size_t room = HttpSender::kAnswerLimit - std::min(answer->received, HttpSender::kAnswerLimit);
    answer->response.body.append(data, std::min(bytes, room));
    return answer->take(bytes) ? bytes : 0;
}

std::string trimmed(std::string text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool collectHeader(Answer& answer, std::string_view raw) {
    if (!answer.take(raw.size()))
        return false;
    std::string line(raw);
    auto& headers = answer.response.headers;
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
        if (std::string text = trimmed(line); !text.empty())
            headers[text] = "present"; // the status line
    } else {
        headers[trimmed(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
    }
    return true;
}

} // namespace

HttpSender::HttpSender(std::string serverUrl) : m_ServerUrl(std::move(serverUrl)) {
    // Counted by libcurl: the library stays ready for posts from any thread while a sender exists,
    // whatever the program did or will do with its own initialisation.
    curl_global_init(CURL_GLOBAL_ALL);
}

HttpSender::~HttpSender() {
    curl_global_cleanup();
}

HttpResponse HttpSender::post(const std::string& body, const std::string& contentType,
                              const HttpHeaders& headers) {
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        throw std::runtime_error("cannot create an HTTP transfer");
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    auto addHeader = [&](const std::string& line) {
        curl_slist* list = curl_slist_append(headerList.get(), line.c_str());
        if (!list)
            throw std::runtime_error("cannot add a request header");
        (void)headerList.release();
        headerList.reset(list);
    };
    if (!contentType.empty())
        addHeader("Content-Type: " + contentType);
    for (const auto& [name, value] : headers)
        addHeader(name + ": " + value);

    HttpResponse response;
    Answer answer{response};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, m_ServerUrl.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // the post may run on any thread
    Platform::ApplyTlsVerification(c); // a report must reach the collector, not whoever is on the path
    Platform::ApplyProxyRoute(c, Platform::ProxyForUrl(m_ServerUrl)); // the way the user's settings say
    // A redirect's answer counts as a failure, never followed.
    Platform::RedirectGuard redirects;
    redirects.Apply(c, false, [&answer](std::string_view line) { return collectHeader(answer, line); });
    if (headerList)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);

    auto code = static_cast<CURLcode>(perform(c, response.requestSent));
    if (answer.tooLarge) {
        response.status = -1; // the body holds what was kept of it
    } else if (code != CURLE_OK) {
        response.status = -1;
        response.body = curl_easy_strerror(code);
    } else {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    }
    if (response.status != 200) {
        DebugLine("[analytics] Analytics SDK send failed");
        ErrorLine("Analytics SDK send failed: " + response.body);
    }
    return response;
}

int HttpSender::perform(void* curl, bool& requestSent) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK)
        throw std::runtime_error("cannot start an HTTP transfer");
    track(multi.get());
    CURLcode code = CURLE_OK;
    for (;;) {
        // Woken early by endPostsBy; otherwise the transfer's own time-out ends it. Past the deadline no
        // request starts and none goes on.
        int waitMilliseconds = 1000;
        if (auto until = deadline()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*until - Clock::now()).count();
            if (left <= 0) {
                code = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            waitMilliseconds = static_cast<int>(std::min<long long>(left, waitMilliseconds));
        }
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            CURLMsg* message = curl_multi_info_read(multi.get(), &left);
            code = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, waitMilliseconds, nullptr);
    }
    long requestBytes = 0;
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
    requestSent = requestBytes > 0;
    untrack(multi.get());
    curl_multi_remove_handle(multi.get(), curl);
    return code;
}

void HttpSender::endPostsBy(Clock::time_point deadline) {
    std::lock_guard lock(m_TransfersLock);
    m_Deadline = deadline;
    for (void* transfer : m_Transfers)
        curl_multi_wakeup(transfer);
}

std::optional<HttpSender::Clock::time_point> HttpSender::deadline() {
    std::lock_guard lock(m_TransfersLock);
    return m_Deadline;
}

void HttpSender::track(void* transfer) {
    std::lock_guard lock(m_TransfersLock);
    m_Transfers.insert(transfer);
}

void HttpSender::untrack(void* transfer) {
    // Taken out under the lock before the transfer ends, so endPostsBy never wakes an ended one.
    std::lock_guard lock(m_TransfersLock);
    m_Transfers.erase(transfer);
}

} // namespace qx_analytics
