#include "platform/display/win32/Win32State.h"

#include <cstring>

namespace Platform {

namespace {

// The clipboard is open while this lives (when `open()` says so); another program that holds it
// open makes the attempt fail, and the text is then neither written nor read.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : m_Open(::OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (m_Open)
            ::CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    bool open() const { return m_Open; }

private:
    bool m_Open;
};

} // namespace

void Win32Display::setClipboardText(const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return;
    if (void* target = ::GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        ::GlobalUnlock(memory);
    }
    OpenClipboardScope clipboard(m_Impl->clipboardOwner);
    // The system owns the memory once it holds it.
    if (!clipboard.open() || !::EmptyClipboard() || !::SetClipboardData(CF_UNICODETEXT, memory))
        ::GlobalFree(memory);
}

std::optional<std::wstring> Win32Display::clipboardText() {
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return std::nullopt;
    OpenClipboardScope clipboard(m_Impl->clipboardOwner);
    HANDLE memory = clipboard.open() ? ::GetClipboardData(CF_UNICODETEXT) : nullptr;
    if (!memory)
        return std::nullopt;
    const auto* text = static_cast<const wchar_t*>(::GlobalLock(memory));
    if (!text)
        return std::nullopt;
    // Another program's text may lack its terminating zero: the block's size ends it as well.
    const std::size_t units = ::GlobalSize(memory) / sizeof(wchar_t);
    std::wstring result(text, wcsnlen(text, units));
    ::GlobalUnlock(memory);
    return result;
}

} // namespace Platform
