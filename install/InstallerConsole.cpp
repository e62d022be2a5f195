/*
 * Reads the setup package's console lines through a table of sixteen key prefixes, each tied to a
 * handler that reports an install event or records state. ParseWithKeys matches a line's key and
 * calls that handler on the rest of the line. Text keys and delay keys share templates chosen by
 * event code. The installed version and the code page stay on the object for the owner to read;
 * the progress, success and failure codes go to ConsoleSide.
 */
#include "install/InstallerConsole.h"

#include "config/NumberText.h"
#include "install/InstallCodes.h"
#include "install/InstallTexts.h"
#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

using namespace ConsoleProtocol;

namespace {

// "TopShowDetention" and "FinsihCloseDetention": a "%d" taken as an unsigned 32-bit number.
double delayValue(std::wstring_view value) {
    int32_t number = 0;
    ScanInteger(value, number);
    // Reading the signed number as unsigned turns "-1" into a delay of 4294967295 ms, not a
    // negative one.
    return static_cast<double>(static_cast<uint32_t>(number));
}

} // namespace

// The value's text becomes the event's text, with 0.0 as its number.
template <int32_t Code> int CInstallerConsole::onText(std::wstring_view value) {
    Report(Code, 0.0, ScanText(value));
    return kGoOn;
}

// The delay is the event's number, and the event has no text.
template <int32_t Code> int CInstallerConsole::onDelay(std::wstring_view value) {
    Report(Code, delayValue(value));
    return kGoOn;
}

// In the protocol's order; no key is a prefix of another.
const ConsoleProtocol::KeyAction<CInstallerConsole> CInstallerConsole::kKeys[] = {
    {L"Progress=", &CInstallerConsole::onProgress},
    {L"InstPath=", &CInstallerConsole::onText<IST_CODE_INSTPATH>},
    {L"State=", &CInstallerConsole::onState},
    {L"InstallVersion=", &CInstallerConsole::onInstallVersion},
    {L"ExePath=", &CInstallerConsole::onExePath},
    {L"StartExe=", &CInstallerConsole::onText<IST_CODE_EXEPATH>},
    {L"UninstExePath=", &CInstallerConsole::onText<IST_CODE_UNINSTEXE>},
    {L"UninstExe=", &CInstallerConsole::onText<IST_CODE_UNINSTEXE>},
    {L"UninstEp=", &CInstallerConsole::onText<IST_CODE_UNINSTEP>},
    {L"Error=", &CInstallerConsole::onError},
    {L"TopShowDetention=", &CInstallerConsole::onDelay<IST_CODE_TOPSHOW>},
    {L"FinsihCloseDetention=", &CInstallerConsole::onDelay<IST_CODE_FINISHCLOSE>},
    {L"StartUrl=", &CInstallerConsole::onText<IST_CODE_STARTURL>},
    {L"StartupStyle=", &CInstallerConsole::onStartupStyle},
    {L"Encode=", &CInstallerConsole::onEncode},
    {L"Message=", &CInstallerConsole::onText<IST_CODE_MESSAGE>},
};

// The package's own progress, success and failure codes, its failure text and the value of an
// error event are given to ConsoleSide for the reports it makes.
CInstallerConsole::CInstallerConsole(ReportCallback callback)
    : ConsoleSide(std::move(callback), {.progress = IST_CODE_PROGRESS,
                                        .success = IST_CODE_SUCCESS,
                                        .failure = IST_CODE_FAIL,
                                        .failedState = kTextPackageFailed,
                                        .errorValue = 1000.0}) {}

int CInstallerConsole::Parse(const std::wstring& text) {
    return ParseWithKeys(text, kKeys, *this);
}

// Each part needs a '.' before it. "1.2.3" gives {1,2,3}, while "3.2" stops at the missing dot and
// leaves the third part as it was before.
int CInstallerConsole::onInstallVersion(std::wstring_view value) {
    // "%d.%d.%d": the numbers read before the first mismatch are kept.
    for (size_t part = 0; part < m_InstalledVersion.size(); ++part) {
        if (part > 0) {
            if (!value.starts_with(L'.'))
                break;
            value.remove_prefix(1);
        }
        if (!ScanInteger(value, m_InstalledVersion[part]))
            break;
    }
    return kGoOn;
}

// This is reported under the same event code as "StartExe=", but unlike that key the path is
// logged first.
int CInstallerConsole::onExePath(std::wstring_view value) {
    std::wstring path = ScanText(value);
    UTILS_LOG(L"ExePath: %ls\r\n", path.c_str());
    Report(IST_CODE_EXEPATH, 0.0, path);
    return kGoOn;
}

int CInstallerConsole::onStartupStyle(std::wstring_view value) {
    std::wstring style = Trim(ScanText(value));
    // The style is trimmed first. "AutoStartup" gives 1, "UserStartup" gives 2, and any other text
    // gives 0.
    double number = style == L"AutoStartup" ? 1.0 : style == L"UserStartup" ? 2.0 : 0.0;
    Report(IST_CODE_STARTUPSTYLE, number);
    return kGoOn;
}

int CInstallerConsole::onEncode(std::wstring_view value) {
    std::wstring encoding = Trim(ScanText(value));
    // The names are matched exactly. Any other text must be a number, so "936" sets 936, and text
    // that does not read as a number sets 0.
    if (encoding == L"UTF8") {
        m_CodePage = static_cast<int32_t>(Platform::kCodePageUtf8);
    } else if (encoding == L"ACP") {
        m_CodePage = static_cast<int32_t>(Platform::kCodePageSystem);
    } else {
        auto number = NumberText::Integer(encoding);
        m_CodePage = number.outcome == NumberText::Outcome::Number ? number.value : 0;
    }
    return kGoOn;
}
