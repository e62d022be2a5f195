#pragma once

#include "app/EventLoop.h"
#include "install/InstallTexts.h"
#include "install/InstallView.h"

// The silent mode's view: no window, every event, message and progress update printed as one line on
// standard output, questions answered as the unattended run needs, and the run ended with its outcome.
class ConsoleView : public InstallView {
public:
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 2;

    explicit ConsoleView(EventLoop& loop) : m_Loop(loop) {}

    bool Finished() const { return m_Finished; }

    void ShowEvent(int32_t code, double value, const std::wstring& text) override;
    void ShowProgress(int percent, const std::wstring& text) override;
    void ShowMessage(MessageBox box, const std::wstring& caption, const std::wstring& text) override;
    // The answer "安装最新版本": install over the earlier installation.
    EarlierInstallAnswer AskAboutEarlierInstall() override { return EarlierInstallAnswer::InstallLatest; }
    // Prints the message the window shows; nobody is there to retry, so the run ends.
    DownloadFailedAnswer AskAfterDownloadFailure(const std::wstring& cause) override;
    void ShowPage(InstallPage) override {}
    void EnableInstallButton(bool) override {}
    void AttemptEnded(bool succeeded) override;
    void SetTimer(ViewTimer, uint32_t) override {}
    void PumpMessages() override {}
    void Close() override;
    // The texts the window would show (the low-disk refusal among them), from the same table.
    std::wstring InterfaceText(int id) override { return InstallerOwnText(id); }

private:
    void finish(int exitCode);

    EventLoop& m_Loop;
    bool m_Finished{false};
};

// Runs one installation without a window; the process's exit code.
int RunSilentInstall();
