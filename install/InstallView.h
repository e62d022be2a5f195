#pragma once

#include <cstdint>
#include <string>

// The installer's pages, in the order of the main window's page tabs.
enum class InstallPage { Welcome = 0, Custom = 1, Progress = 2, Finished = 3 };
inline constexpr int kInstallPageCount = 4;

// The timers the session sets on its view once an installation has finished.
enum class ViewTimer : unsigned { BringToFront = 10, SelfClose = 11 };

// What an installer session shows. The main window draws it; the silent mode prints it.
class InstallView {
public:
    enum class MessageBox { Info, Warning }; // the two message windows: "MessageBox1Wnd", "MessageBox2Wnd"
    enum class EarlierInstallAnswer { InstallLatest = 0, OpenProduct = 1, Closed = 2 };
    enum class DownloadFailedAnswer { Retry = 0, Later = 1, Closed = 2 };

    virtual ~InstallView() = default;

    // A pipeline event as it reached the session, before the session acts on it.
    virtual void ShowEvent(int32_t code, double value, const std::wstring& text) = 0;
    virtual void ShowProgress(int percent, const std::wstring& text) = 0;
    virtual void ShowMessage(MessageBox box, const std::wstring& caption, const std::wstring& text) = 0;
    virtual EarlierInstallAnswer AskAboutEarlierInstall() = 0;
    // After a failed download: retry or not. `cause` replaces the window's own text when the failure
    // has a cause the user can act on (a proxy that refuses or cannot be reached); else it is empty.
    virtual DownloadFailedAnswer AskAfterDownloadFailure(const std::wstring& cause) = 0;
    virtual void ShowPage(InstallPage page) = 0;
    // The install button is disabled while an attempt is being prepared.
    virtual void EnableInstallButton(bool enabled) = 0;
    // The end of an installation attempt: success, or a failure the user has been told about.
    virtual void AttemptEnded(bool succeeded) = 0;
    // After `delay` ms: bring the window to the front, or close it.
    virtual void SetTimer(ViewTimer timer, uint32_t delay) = 0;
    // Lets the view handle what is pending for about 100 ms (before a program is started).
    virtual void PumpMessages() = 0;
    virtual void Close() = 0;
    // The progress text's own format, when the view has one ("userdata" of the label); else empty.
    virtual std::wstring ProgressFormat() { return {}; }
    // The locale name chosen in the view's language selection; empty when it has none.
    virtual std::wstring SelectedLocaleName() { return {}; }
    // The interface text of a number (the language file's), empty when none is loaded.
    virtual std::wstring InterfaceText(int) { return {}; }
};
