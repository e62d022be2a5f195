#include "utils/DebugOutput.h"

#include "platform/TextCodec.h"
#include "tests/utils/DebugCapture.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// `text` after the system's own lossy round trip through the ANSI code page ('?' for what it lacks).
std::string throughAnsiCodePage(const std::wstring& text) {
    std::string ansi(text.size() * 4, '\0');
    ansi.resize(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(),
                                    static_cast<int>(ansi.size()), nullptr, nullptr));
    std::wstring back(ansi.size(), L'\0');
    back.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), back.data(),
                                    static_cast<int>(back.size())));
    return Platform::ToUtf8(back);
}

} // namespace

// The debugger receives the wide text whole where the system hands it over as such (Windows 10 and
// later); older systems, and Wine, pass it in the ANSI code page, which may not hold every character.
TEST(DebugOutput, TextReachesTheDebuggerWholeOrInTheAnsiCodePage) {
    const std::wstring text = L"安装 é\r\n";
    const std::string captured = TestSupport::CaptureDebugOutput([&] { Utils::WriteDebugText(text); });
    if (captured != Platform::ToUtf8(text)) {
        EXPECT_EQ(captured, throughAnsiCodePage(text));
    }
    EXPECT_EQ(TestSupport::CaptureDebugOutput([] { Utils::WriteDebugText(L"plain text\r\n"); }),
              "plain text\r\n");
}
