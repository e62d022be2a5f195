#pragma once

#include "config/InstallerConfig.h"
#include "install/InstallSession.h"
#include "install/InstallView.h"
#include "tests/support/Machine.h"
#include "tests/support/ScopedSettings.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Work a session posts to its thread, from any thread, kept until the test runs it on its own.
class PostedWork {
public:
    void Add(std::function<void()> work) {
        std::lock_guard lock(m_Lock);
        m_Items.push_back(std::move(work));
    }
    bool empty() const {
        std::lock_guard lock(m_Lock);
        return m_Items.empty();
    }
    // Runs what waits, in posting order, and what that posts in turn, until `done` holds; false when
    // it still does not at the deadline.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
        return TestSupport::WaitUntil(
            [&] {
                while (!done()) {
                    std::function<void()> work = take();
                    if (!work)
                        return false;
                    work();
                }
                return true;
            },
            deadline);
    }

private:
    std::function<void()> take() {
        std::lock_guard lock(m_Lock);
        if (m_Items.empty())
            return {};
        std::function<void()> work = std::move(m_Items.front());
        m_Items.pop_front();
        return work;
    }

    mutable std::mutex m_Lock;
    std::deque<std::function<void()>> m_Items;
};

// Records what the session shows, and answers its questions as the test's script says ("closed"
// once the script has run out).
class RecordingView : public InstallView {
public:
    std::deque<EarlierInstallAnswer> earlierAnswers;
    // Each answer may act first, as a user who fixes the network before pressing "retry".
    std::deque<std::function<DownloadFailedAnswer()>> failureAnswers;
    std::wstring lowDiskText = L"磁盘空间不足";

    std::vector<int32_t> events;
    std::vector<int> percents;
    std::vector<std::wstring> progressTexts;
    std::vector<std::wstring> messages; // caption|text
    std::vector<InstallPage> pages;
    std::vector<bool> attempts;
    std::vector<bool> installButton;
    std::vector<std::pair<ViewTimer, uint32_t>> timers;
    int earlierQuestions = 0;
    int failureQuestions = 0;
    std::vector<std::wstring> failureCauses; // the cause each question named, empty for none
    int closes = 0;

    void ShowEvent(int32_t code, double, const std::wstring&) override { events.push_back(code); }
    void ShowProgress(int percent, const std::wstring& text) override {
        percents.push_back(percent);
        progressTexts.push_back(text);
    }
    void ShowMessage(MessageBox, const std::wstring& caption, const std::wstring& text) override {
        messages.push_back(caption + L"|" + text);
    }
    EarlierInstallAnswer AskAboutEarlierInstall() override {
        ++earlierQuestions;
        if (earlierAnswers.empty())
            return EarlierInstallAnswer::Closed;
        EarlierInstallAnswer answer = earlierAnswers.front();
        earlierAnswers.pop_front();
        return answer;
    }
    DownloadFailedAnswer AskAfterDownloadFailure(const std::wstring& cause) override {
        ++failureQuestions;
        failureCauses.push_back(cause);
        if (failureAnswers.empty())
            return DownloadFailedAnswer::Closed;
        auto answer = std::move(failureAnswers.front());
        failureAnswers.pop_front();
        return answer();
    }
    void ShowPage(InstallPage page) override { pages.push_back(page); }
    void EnableInstallButton(bool enabled) override { installButton.push_back(enabled); }
    void AttemptEnded(bool succeeded) override { attempts.push_back(succeeded); }
    void SetTimer(ViewTimer timer, uint32_t delay) override { timers.emplace_back(timer, delay); }
    void PumpMessages() override {}
    void Close() override { ++closes; }
    std::wstring InterfaceText(int id) override { return id == 104 ? lowDiskText : L""; }

    bool HasMessage(const std::wstring& message) const {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

// A user's machine for one session: its own registry, data, program and temporary folders, and the
// settings put back as they were when the test ends.
class SessionMachine {
public:
    SessionMachine() = default;
    ~SessionMachine() { InstallerConfig::Publish(m_Settings); }
    SessionMachine(const SessionMachine&) = delete;
    SessionMachine& operator=(const SessionMachine&) = delete;

    const std::filesystem::path& root() const { return m_Root.path(); }

private:
    TestSupport::TempDir m_Root;
    MachineFolders m_Folders{m_Root.path()};
    InstallerConfig m_Settings = InstallerConfig::Instance();
};

// A session on its own machine; what it posts waits until the test runs it. The free space it finds
// is `freeBytes`.
struct SessionFixture {
    static constexpr uint64_t kGiB = 1073741824;

    SessionMachine machine;
    PostedWork posted;
    RecordingView view;
    uint64_t freeBytes = 64 * kGiB;
    CInstallSession session{view, [this](std::function<void()> work) { posted.Add(std::move(work)); },
                            [this](const std::wstring&) { return freeBytes; }};
};
