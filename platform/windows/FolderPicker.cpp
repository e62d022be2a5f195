#include "platform/FolderPicker.h"

#include "platform/windows/ComOnThisThread.h"
#include "platform/windows/DialogStop.h"
#include "platform/windows/FolderDialogs.h"

#include <windows.h>

#include <charconv>
#include <cstdint>
#include <string_view>
#include <thread>

namespace Platform {

namespace {

constexpr std::string_view kHexadecimalPrefix = "0x";

// The owner named as the display names it ("0x" and the window handle's hexadecimal digits); none
// for any other text or a window that is gone.
HWND ownerWindow(const std::string& parentWindow) {
    if (!parentWindow.starts_with(kHexadecimalPrefix))
        return nullptr;
    const char* digits = parentWindow.data() + kHexadecimalPrefix.size();
    const char* end = parentWindow.data() + parentWindow.size();
    std::uintptr_t value = 0;
    const auto [stopped, error] = std::from_chars(digits, end, value, 16);
    if (error != std::errc() || stopped != end)
        return nullptr;
    HWND window = reinterpret_cast<HWND>(value);
    return IsWindow(window) ? window : nullptr;
}

// The item dialog; the browser where the system cannot create it.
std::optional<std::wstring> askForFolder(HWND owner, const std::wstring& title, DialogStop& stop) {
    // The dialogs are COM objects that need a single-threaded apartment of their own.
    ComOnThisThread com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::optional<std::wstring> folder;
    if (FolderDialogs::AskWithItemDialog(owner, title, stop, folder))
        return folder;
    return FolderDialogs::AskWithBrowser(owner, title, stop);
}

} // namespace

struct FolderPicker::Asking {
    Asking() : finished(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Asking() { CloseHandle(finished); }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

    DialogStop stop;
    // Set by the thread once the answer is given: nothing of it is left but returning.
    HANDLE finished;
    std::thread thread;
};

FolderPicker::FolderPicker(const std::wstring& title, const std::string& parentWindow, Answer answered)
    : m_Asking(std::make_unique<Asking>()) {
    m_Asking->thread = std::thread(
        [asking = m_Asking.get(), owner = ownerWindow(parentWindow), title, answered = std::move(answered)] {
            answered(askForFolder(owner, title, asking->stop));
            SetEvent(asking->finished);
        });
}

FolderPicker::~FolderPicker() {
    m_Asking->stop.request();
    // A closing dialog enables and activates its owner, which sends messages to the owner's thread,
    // usually this one: they are handled while waiting, or each thread would wait for the other.
    HANDLE finished = m_Asking->finished;
    while (MsgWaitForMultipleObjectsEx(1, &finished, INFINITE, QS_SENDMESSAGE, 0) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_Asking->thread.join();
}

} // namespace Platform
