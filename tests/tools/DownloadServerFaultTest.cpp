/*
 * Checks the faults the download server injects for one path: cut bodies, dropped connections,
 * stalls, forced statuses, ignored, widened or shifted ranges, missing length, redirects, delays
 * and a hit limit. Each test gives setFault a comma-separated list of name or name=value items for
 * the path. It then requests the path with RawRequest, which reports what really arrived:
 * answered, status, headers by lower-case name, body, and whether the connection closed. Some
 * tests use httplib instead, which gives no result for a broken answer. Content() is the served
 * file's bytes.
 */
#include "tests/tools/RawHttp.h"
#include "tests/tools/ServedFolder.h"

#include <httplib.h>

using namespace std::chrono_literals;

namespace {

// The whole file's length as the declared Content-Length text; ranges below end at byte 200002.
const std::string kSize = std::to_string(200'003);

} // namespace

using DownloadServerFault = ServedFolder;

TEST_F(DownloadServerFault, CutClosesAfterFewerBytesThanDeclared) {
    // The header still promises all 200003 bytes, so a client sees the cut only because the
    // connection closes after 1000.
    m_Server.setFault("/Tovaclip.exe", "cut=1000");
    RawAnswer answer = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers["content-length"], kSize);
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.body == Content().substr(0, 1000));
}

TEST_F(DownloadServerFault, ResetDropsTheConnectionWithoutAnswer) {
    m_Server.setFault("/Tovaclip.exe", "reset");
    RawAnswer answer = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe");
    EXPECT_FALSE(answer.answered);
    EXPECT_TRUE(answer.closed);

    // httplib gets no answer for the reset path either, so result is empty; the next request to
    // another path shows the server still runs.
    httplib::Client client("127.0.0.1", m_Server.port());
    auto result = client.Get("/Tovaclip.exe");
    EXPECT_FALSE(result);
    // The server itself lives on.
    EXPECT_EQ(client.Get("/abc.txt")->status, 200);
}

TEST_F(DownloadServerFault, StallSendsHeadersThenAlmostNothing) {
    m_Server.setFault("/Tovaclip.exe", "stall");
    // The 1s limit makes RawRequest give up rather than wait for bytes that never come; closed
    // stays false because the server keeps the connection.
    RawAnswer answer = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe", {}, 1s);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers["content-length"], kSize);
    EXPECT_FALSE(answer.closed);
    EXPECT_LE(answer.body.size(), 1u);
    // The stalled answer must not hold up the stop.
    EXPECT_EQ(m_Server.stop(), 0);
}

TEST_F(DownloadServerFault, StatusResetAndBodyFaultsReachHeadAsDocumented) {
    struct Case {
        const char* faults;
        const char* method;
        int status; // 0: no answer at all
    };
    // ",get" limits a fault to GET, so the HEAD passes with 200; "head=ok" lets a HEAD through a
    // reset. cut, stall and norange leave a HEAD a full 200 with the whole length. A 0 status
    // means no answer at all.
    const Case cases[] = {
        {"status=404", "GET", 404},      {"status=404", "HEAD", 404}, {"status=204", "GET", 204},
        {"status=500,get", "HEAD", 200}, {"reset", "HEAD", 0},        {"reset,head=ok", "HEAD", 200},
        {"cut=10", "HEAD", 200},         {"stall", "HEAD", 200},      {"norange", "HEAD", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.faults) + ' ' + c.method);
        m_Server.setFault("/Tovaclip.exe", c.faults);
        RawAnswer answer = RawRequest(m_Server.port(), c.method, "/Tovaclip.exe");
        EXPECT_EQ(answer.answered, c.status != 0);
        EXPECT_EQ(answer.status, c.status);
        // Error statuses carry a page, as a web server's do; a HEAD never has a body.
        EXPECT_EQ(answer.body.empty(), c.status < 400 || std::string(c.method) == "HEAD");
        if (c.status == 200) {
            EXPECT_EQ(answer.headers["content-length"], kSize);
        }
    }
}

TEST_F(DownloadServerFault, NoRangeAnswersWithTheWholeFile) {
    m_Server.setFault("/Tovaclip.exe", "norange");
    // The range header is ignored: status 200, no Content-Range, and the whole file as the body.
    RawAnswer answer = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe", "bytes=1000-1999");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers.count("content-range"), 0u);
    EXPECT_TRUE(answer.body == Content());
}

TEST_F(DownloadServerFault, NoLengthEndsTheBodyByClosing) {
    // With neither a length nor chunking, the closed connection is the only end of the body a
    // client can use.
    m_Server.setFault("/Tovaclip.exe", "nolength");
    RawAnswer answer = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers.count("content-length"), 0u);
    EXPECT_EQ(answer.headers.count("transfer-encoding"), 0u);
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.body == Content());
}

TEST_F(DownloadServerFault, OverRangeSendsAndDeclaresMoreThanAsked) {
    // The asked end moves 100 further: bytes 1000-1999 become 1000-2099, so 1100 bytes are
    // declared and sent.
    m_Server.setFault("/Tovaclip.exe", "overrange=100");
    RawAnswer middle = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe", "bytes=1000-1999");
    EXPECT_EQ(middle.status, 206);
    EXPECT_EQ(middle.headers["content-range"], "bytes 1000-2099/200003");
    EXPECT_EQ(middle.headers["content-length"], "1100");
    EXPECT_TRUE(middle.body == Content().substr(1000, 1100));

    // The file's end bounds the extra bytes.
    RawAnswer end = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe", "bytes=199990-199999");
    // 199999 + 100 would pass the last byte 200002, so the end stops there and 13 bytes come back.
    EXPECT_EQ(end.headers["content-range"], "bytes 199990-200002/200003");
    EXPECT_TRUE(end.body == Content().substr(199990));
}

TEST_F(DownloadServerFault, ShiftRangeSendsAndNamesOtherBytesThanAsked) {
    // Both ends move 100 back: 1000-1999 becomes 900-1899, still 1000 bytes.
    m_Server.setFault("/Tovaclip.exe", "shiftrange=100");
    RawAnswer middle = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe", "bytes=1000-1999");
    EXPECT_EQ(middle.status, 206);
    EXPECT_EQ(middle.headers["content-range"], "bytes 900-1899/200003");
    EXPECT_TRUE(middle.body == Content().substr(900, 1000));
    // Within the file: the first bytes cannot move further back.
    RawAnswer start = RawRequest(m_Server.port(), "GET", "/Tovaclip.exe", "bytes=50-99");
    // 50-99 moved back would start at -50; the answer is clamped to 0-49, keeping the 50 bytes.
    EXPECT_EQ(start.headers["content-range"], "bytes 0-49/200003");
    EXPECT_TRUE(start.body == Content().substr(0, 50));
}

// The address is sent as written: another path, another host, another scheme.
TEST_F(DownloadServerFault, RedirectSendsTheClientWhereverItSays) {
    // Other paths, hosts and schemes all come back verbatim in Location, for GET and HEAD alike.
    for (const char* location :
         {"/abc.txt", "https://127.0.0.1:1/x", "ftp://127.0.0.1/x", "file:///etc/hosts"}) {
        SCOPED_TRACE(location);
        m_Server.setFault("/Tovaclip.exe", std::string("redirect=") + location);
        for (const char* method : {"GET", "HEAD"}) {
            RawAnswer answer = RawRequest(m_Server.port(), method, "/Tovaclip.exe");
            EXPECT_EQ(answer.status, 302);
            EXPECT_EQ(answer.headers["location"], location);
        }
    }
}

TEST_F(DownloadServerFault, TimesCountsOnlyTheRequestsTheFaultTouches) {
    // times=1 allows one faulted request. The HEAD leaves it unused, the first GET uses it and is
    // cut to 1000 bytes, and the second GET gets the whole file.
    m_Server.setFault("/Tovaclip.exe", "cut=1000,times=1");
    httplib::Client client("127.0.0.1", m_Server.port());
    auto head = client.Head("/Tovaclip.exe"); // HEAD is left alone, so it does not count
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), kSize);
    EXPECT_EQ(RawRequest(m_Server.port(), "GET", "/Tovaclip.exe").body.size(), 1000u);
    EXPECT_TRUE(RawRequest(m_Server.port(), "GET", "/Tovaclip.exe").body == Content());
}

TEST_F(DownloadServerFault, DelayHoldsTheAnswerBack) {
    // Faults combine: the 503 comes only after the 300 ms delay.
    m_Server.setFault("/abc.txt", "delay=300,status=503");
    httplib::Client client("127.0.0.1", m_Server.port());
    const auto start = std::chrono::steady_clock::now();
    auto answer = client.Get("/abc.txt");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

TEST_F(DownloadServerFault, FaultsApplyToTheExactPathSentAndCanBeCleared) {
    m_Server.setFault("/abc.txt", "status=500");
    httplib::Client client("127.0.0.1", m_Server.port());
    EXPECT_EQ(client.Get("/abc.txt")->status, 500);
    // Only the exact path is faulted; the same file under a kAbcMd5 prefix answers normally, and
    // an empty list clears the fault.
    EXPECT_EQ(client.Get(std::string("/") + kAbcMd5 + "/abc.txt")->status, 200);
    m_Server.setFault("/abc.txt", "");
    EXPECT_EQ(client.Get("/abc.txt")->status, 200);
}

TEST_F(DownloadServerFault, FaultListsThatMakeNoSenseAreRefused) {
    // Unknown names, missing or out-of-range values, a trailing comma, a value on "reset", an
    // empty redirect and faults that exclude each other all throw.
    for (const char* faults :
         {"explode", "cut", "cut=-1", "status=99", "status=abc", "times=0", "times=2", "reset,cut=5",
          "status=500,stall", "stall,cut=5", "head=no", "cut=5,", "reset=1",
          "redirect=", "redirect=/a,status=500", "redirect=/a,cut=5", "shiftrange=0"}) {
        SCOPED_TRACE(faults);
        EXPECT_THROW(m_Server.setFault("/abc.txt", faults), std::runtime_error);
    }
    // After all the refusals /abc.txt still answers 200, so no refused list took effect.
    EXPECT_EQ(httplib::Client("127.0.0.1", m_Server.port()).Get("/abc.txt")->status, 200);
}

TEST(DownloadServerFaultOption, CommandLineFaultsApplyFromTheStart) {
    TestSupport::TempDir root;
    TestSupport::WriteFile(root.path() / "abc.txt", "abc");
    // The --fault text is the path, an '=', and then the fault list; times=1 lets only the first
    // request get the 500.
    TestSupport::DownloadServer server(root.path(), {"--fault", "/abc.txt=status=500,times=1"});
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_EQ(client.Get("/abc.txt")->status, 500);
    EXPECT_EQ(client.Get("/abc.txt")->status, 200);
}
