/*
 * Tests Platform::FolderPicker against a real window on the test thread. OwnerWindow plays the
 * installer's window and is named to the picker by its handle in hex. pumpUntil runs this thread's
 * messages while polling a condition, and ownedWindow and folderEdit find the dialog and its
 * folder box by walking the window tree. Picking wires the picker's callback to a promise, so each
 * test can poll for the single answer and then read it. The tests drive the dialog by posting IDOK
 * or IDCANCEL and check that the owner stays disabled but responsive while the dialog is open, and
 * that destroying the picker settles everything at once.
 */
#include "platform/FolderPicker.h"

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"选择一个文件夹";
// An application-range message the owner counts, to show its procedure still runs while the dialog
// is open.
constexpr UINT kPing = WM_APP + 7;

// The installer's window as the picker sees it: a system window of this thread, which counts the
// pings posted to it.
class OwnerWindow {
public:
    OwnerWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"FolderPickerTestOwner";
        RegisterClassW(&windowClass);
        m_Window = CreateWindowExW(0, windowClass.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   40, 40, 320, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        // Stored after creation, so messages sent while the window is being made find no pointer;
        // the procedure only reads it for kPing, which is posted later.
        SetWindowLongPtrW(m_Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~OwnerWindow() { DestroyWindow(m_Window); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND handle() const { return m_Window; }
    int pings() const { return m_Pings; }
    // The display's name for the window, as the installer hands it to the picker.
    std::string externalId() const {
        char text[32];
        // The handle's value as lowercase hex with a 0x prefix, for example 0x1a2b.
        std::snprintf(text, sizeof text, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(m_Window)));
        return text;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kPing) {
            reinterpret_cast<OwnerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))->m_Pings++;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_Window = nullptr;
    int m_Pings = 0;
};

// Runs this thread's messages, as the installer's loop does, until `condition` holds; false at the
// deadline.
bool pumpUntil(const std::function<bool()>& condition) {
    return TestSupport::WaitUntil([&] {
        MSG message;
        // Dispatches everything pending before each check, so a condition that depends on a
        // handled message sees its effect.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return condition();
    });
}

// The visible top-level window `owner` owns: the dialog. Null when there is none.
HWND ownedWindow(HWND owner) {
    struct Search {
        HWND owner;
        HWND found = nullptr;
    } search{owner};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            // Returning TRUE continues the enumeration; the first visible window this owner owns
            // ends it.
            if (GetWindow(window, GW_OWNER) != search->owner || !IsWindowVisible(window))
                return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring windowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The dialog's first edit box that takes input: where the user types a folder.
HWND folderEdit(HWND dialog) {
    HWND found = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            // Only a visible, enabled child whose window class is Edit counts.
            if (std::wstring(name) != L"Edit" || !IsWindowVisible(window) || !IsWindowEnabled(window))
                return TRUE;
            *reinterpret_cast<HWND*>(data) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A picker over `owner` and its one answer.
class Picking {
public:
    // m_Answer is initialised from m_Promise, which is declared before it; the callback passes the
    // chosen folder, or nullopt, to the promise.
    explicit Picking(const OwnerWindow& owner)
        : m_Answer(m_Promise.get_future()),
          m_Picker(std::make_unique<Platform::FolderPicker>(
              kTitle, owner.externalId(),
              [this](std::optional<std::wstring> folder) { m_Promise.set_value(std::move(folder)); })) {}

    bool answered() const { return m_Answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    std::optional<std::wstring> answer() { return m_Answer.get(); }
    // Destroying the picker is expected to settle the answer before reset returns, as the last
    // test checks.
    void destroyPicker() { m_Picker.reset(); }

private:
    std::promise<std::optional<std::wstring>> m_Promise;
    std::future<std::optional<std::wstring>> m_Answer;
    std::unique_ptr<Platform::FolderPicker> m_Picker; // goes first: its thread ends before the promise
};

} // namespace

TEST(FolderPicker, WhileTheDialogIsOpenItsOwnerIsDisabledButKeepsHandlingMessages) {
    OwnerWindow owner;
    Picking picking(owner);
    HWND dialog = nullptr;
    // The assignment inside the condition keeps the dialog that was found for the checks below.
    ASSERT_TRUE(pumpUntil([&] { return (dialog = ownedWindow(owner.handle())) != nullptr; }))
        << "no dialog over the owner";
    EXPECT_EQ(windowText(dialog), kTitle);
    EXPECT_FALSE(IsWindowEnabled(owner.handle()));

    PostMessageW(owner.handle(), kPing, 0, 0);
    // The ping is dispatched by this thread's loop to the disabled owner, so the open dialog does
    // not block the installer's thread.
    EXPECT_TRUE(pumpUntil([&] { return owner.pings() == 1; }));
    EXPECT_FALSE(picking.answered());

    // The user cancels: no folder, and the owner takes input again.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(pumpUntil([&] { return picking.answered(); }));
    EXPECT_EQ(picking.answer(), std::nullopt);
    // Re-enabling may follow the answer, so messages are pumped until it happens.
    EXPECT_TRUE(pumpUntil([&] { return IsWindowEnabled(owner.handle()); }));
}

TEST(FolderPicker, TheFolderTheUserChoosesIsTheAnswerWithTheProgramsSeparators) {
    TestSupport::TempDir chosen;
    OwnerWindow owner;
    Picking picking(owner);
    HWND dialog = nullptr;
    HWND edit = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = ownedWindow(owner.handle());
        return dialog && (edit = folderEdit(dialog)) != nullptr;
    })) << "no dialog with a folder box over the owner";
    // Types the folder directly into the box, the way a user would before pressing OK.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.path().wstring().c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(pumpUntil([&] { return picking.answered(); }));
    std::wstring expected = chosen.path().wstring();
    // The picker answers with forward slashes, so each backslash in the expected path is replaced.
    for (wchar_t& c : expected)
        if (c == L'\\')
            c = L'/';
    EXPECT_EQ(picking.answer(), expected);
}

TEST(FolderPicker, DestroyingThePickerClosesItsDialogWhenEverItComes) {
    // Destroys the picker both before the dialog has appeared and while it is open.
    for (const bool waitForTheDialog : {false, true}) {
        SCOPED_TRACE(waitForTheDialog ? "the dialog open" : "at once");
        OwnerWindow owner;
        Picking picking(owner);
        if (waitForTheDialog) {
            ASSERT_TRUE(pumpUntil([&] { return ownedWindow(owner.handle()) != nullptr; }));
        }
        picking.destroyPicker();
        // No pumping here: the answer, the closed dialog and the re-enabled owner must all hold as
        // soon as the picker is destroyed.
        ASSERT_TRUE(picking.answered());
        EXPECT_EQ(picking.answer(), std::nullopt);
        EXPECT_EQ(ownedWindow(owner.handle()), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    }
}
