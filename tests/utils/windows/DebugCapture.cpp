#include "tests/utils/DebugCapture.h"

#include "platform/TextCodec.h"

#include <windows.h>

#include <mutex>

namespace TestSupport {
namespace {

// What the system raises to hand debugger text over: the wide text first (Windows 10 and later),
// else, or when nobody took that, the text in the ANSI code page.
constexpr DWORD kWideText = 0x4001000A;
constexpr DWORD kAnsiText = 0x40010006;

std::mutex g_Lock;
std::string g_Captured;

// Takes the text as a debugger would, so the system goes no further with it.
LONG CALLBACK takeDebuggerText(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if ((record.ExceptionCode != kWideText && record.ExceptionCode != kAnsiText) ||
        record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    // The length counts the terminating NUL.
    const size_t length = record.ExceptionInformation[0] > 0 ? record.ExceptionInformation[0] - 1 : 0;
    std::string text;
    if (record.ExceptionCode == kWideText) {
        text = Platform::ToUtf8(
            std::wstring_view(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]), length));
    } else {
        text = Platform::ToUtf8(Platform::DecodeCodePage(
            std::string_view(reinterpret_cast<const char*>(record.ExceptionInformation[1]), length),
            Platform::kCodePageSystem));
    }
    std::lock_guard lock(g_Lock);
    g_Captured += text;
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

std::string CaptureDebugOutput(const std::function<void()>& body) {
    {
        std::lock_guard lock(g_Lock);
        g_Captured.clear();
    }
    void* handler = AddVectoredExceptionHandler(1, takeDebuggerText);
    body();
    RemoveVectoredExceptionHandler(handler);
    std::lock_guard lock(g_Lock);
    return g_Captured;
}

} // namespace TestSupport
