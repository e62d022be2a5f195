/*
 * Helpers that run the sample package through CInstaller and shape what it reports for comparison
 * in tests. runPackage sets the scenario variable, builds the installer with a ReportRecorder
 * callback, lets the caller adjust it, starts it, and returns the recorded events. installFacts
 * and concat build expected event lists, while messages and withoutProgress cut recorded lists
 * down. InstCmd changes only the m_InstCmd setting, through ScopedSettings, for as long as it
 * lives.
 */
#pragma once

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "install/Installer.h"
#include "tests/support/Machine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedSettings.h"

#include <functional>
#include <string>
#include <vector>

// Extra package text for one test.
class InstCmd : public ScopedSettings {
public:
    explicit InstCmd(const std::wstring& text)
        : ScopedSettings([&](InstallerConfig& settings) { settings.m_InstCmd = text; }) {}
};

// What the sample package reports about a successful installation into `dir`.
inline std::vector<Event> installFacts(const std::wstring& dir) {
    // Order matters because tests compare whole vectors; each path is `dir` joined by
    // kPackageJoinSeparator, so for dir D the second event's text is D, the separator, then
    // "Tovaclip.exe".
    return {{IST_CODE_INSTPATH, 0.0, dir},
            {IST_CODE_EXEPATH, 0.0, dir + kPackageJoinSeparator + L"Tovaclip.exe"},
            {IST_CODE_UNINSTEP, 0.0, dir + kPackageJoinSeparator + L"uninst.ep"},
            {IST_CODE_STARTUPSTYLE, 2.0, L""},
            {IST_CODE_TOPSHOW, 3000.0, L""},
            {IST_CODE_FINISHCLOSE, 0.0, L""}};
}

// `first` is taken by value, so the caller's list is left as it was and the copy is returned with
// `second` appended.
inline std::vector<Event> concat(std::vector<Event> first, const std::vector<Event>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline std::wstring quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// Runs `package` once under `scenario` and returns the events once the worker has ended.
inline std::vector<Event> runPackage(const std::wstring& packagePath, const std::wstring& installDir,
                                     const std::string& scenario,
                                     const std::function<void(CInstaller&)>& adjust = {}) {
    // The variable stays set until runPackage returns, so it covers the whole run inside the inner
    // block.
    ScopedEnvironment variable("TOVACLIP_SAMPLE_SCENARIO", scenario);
    ReportRecorder recorder;
    {
        // The inner block ends the installer's life before Events() is read; `adjust` runs after
        // construction but before Start, so its changes apply to this run.
        CInstaller installer(recorder.Callback(), packagePath, installDir, false, true, false);
        if (adjust)
            adjust(installer);
        installer.Start();
    }
    return recorder.Events();
}

// Keeps only the text of IST_CODE_MESSAGE events, in the order they were reported.
inline std::vector<std::wstring> messages(const std::vector<Event>& events) {
    std::vector<std::wstring> texts;
    for (const Event& event : events)
        if (event.code == IST_CODE_MESSAGE)
            texts.push_back(event.text);
    return texts;
}

// Drops IST_CODE_PROGRESS events so a test can compare the rest without listing each progress
// report.
inline std::vector<Event> withoutProgress(const std::vector<Event>& events) {
    std::vector<Event> kept;
    for (const Event& event : events)
        if (event.code != IST_CODE_PROGRESS)
            kept.push_back(event);
    return kept;
}
