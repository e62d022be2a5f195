/*
 * Captures what the debug logger writes and checks its exact form. The header carries process id,
 * thread id, timestamp, function name and line, the body is never truncated, and UTILS_LOG fills
 * the header from its call site. The last test drives QualifiedFunctionName directly with
 * compiler-style signatures.
 */
#include "utils/DebugLog.h"

#include "tests/utils/DebugCapture.h"

#include <gtest/gtest.h>

TEST(DebugLog, HeaderFieldsAreFixedWidthAndPaddingIsAMinimum) {
    std::string out = TestSupport::CaptureDebugOutput([] {
        Utils::DebugLog(UTILS_LOG_HEADER L"DL_TYPE=%d\r\n", 4242, 17, 2024, 3, 5, 9, 7, 1, 45,
                        "CDownloadInstaller::Start", 62, 1);
        Utils::DebugLog(UTILS_LOG_HEADER L"%ls\r\n", 1234567, 17, 2024, 3, 5, 9, 7, 1, 45,
                        "Utils::CheckNetwork", 12345, L"connected");
    });
    EXPECT_EQ(out, "<P04242><T00017><2024-03-05 09:07:01.045>(CDownloadInstaller::Start)<0062>:DL_TYPE=1\r\n"
                   "<P1234567><T00017><2024-03-05 09:07:01.045>(Utils::CheckNetwork)<12345>:connected\r\n");
}

TEST(DebugLog, LongLinesAreWrittenWhole) {
    std::wstring longText(5000, L'x');
    // A 5000-character line must appear whole, followed by its CRLF.
    std::string out = TestSupport::CaptureDebugOutput([&] { UTILS_LOG_TEXT(longText); });
    EXPECT_NE(out.find(std::string(5000, 'x') + "\r\n"), std::string::npos);
}

TEST(DebugLog, CallSiteFillsTheHeader) {
    std::string out = TestSupport::CaptureDebugOutput([] { UTILS_LOG(L"value=%d\r\n", 7); });
    char expectedPrefix[32];
    // Builds the expected prefix with the same five-digit minimum width; the rfind at position 0
    // checks that the output starts with it.
    snprintf(expectedPrefix, sizeof expectedPrefix, "<P%05u><T%05u><", Utils::CurrentProcessId(),
             Utils::CurrentThreadId());
    EXPECT_EQ(out.rfind(expectedPrefix, 0), 0u) << out;
    // The function name written for a lambda is its qualified name followed by "::operator ()".
    EXPECT_NE(out.find(">(DebugLog_CallSiteFillsTheHeader_Test::TestBody::<lambda()>::operator ())<"),
              std::string::npos)
        << out;
    // The body comes last, right after the colon that ends the header.
    EXPECT_EQ(out.substr(out.size() - 10), ":value=7\r\n");
}

TEST(DebugLog, QualifiedNameDropsReturnTypeAndParameters) {
    struct Case {
        const char* pretty;
        const char* expected;
    } cases[] = {
        {"void CDownloadInstaller::Start()", "CDownloadInstaller::Start"},
        {"static unsigned int Utils::Thread::CallBack(void*)", "Utils::Thread::CallBack"},
        {"Utils::Thread::Thread(void*, std::wstring, Body)", "Utils::Thread::Thread"},
        {"bool Utils::HardDiskManager::CheckFreeSpace(const std::wstring&) const",
         "Utils::HardDiskManager::CheckFreeSpace"},
        {"std::vector<int> ns::make(T) [with T = int]", "ns::make"},
        {"CDownloadInstaller::Start()::<lambda(int, double, const wchar_t*)>",
         "CDownloadInstaller::Start::<lambda(int, double, const wchar_t*)>::operator ()"},
        {"int main()", "main"},
    };
    // Drops the return type, static, parameters, const and template notes, but keeps a lambda's
    // own parameter list and adds "::operator ()".
    for (const auto& c : cases)
        EXPECT_EQ(Utils::QualifiedFunctionName(c.pretty), c.expected) << c.pretty;
}
