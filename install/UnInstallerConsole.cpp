/*
 * Routes the uninstaller's console text through a table of four keys, each tied to a member
 * handler. The progress, error and state handlers come from ConsoleSide, configured here with the
 * uninstall event codes. This class supplies only onEncode.
 */
#include "install/UnInstallerConsole.h"

#include "install/InstallCodes.h"
#include "install/InstallTexts.h"
#include "platform/TextCodec.h"

using namespace ConsoleProtocol;

// In the protocol's order.
const KeyAction<CUnInstallerConsole> CUnInstallerConsole::kKeys[] = {
    {L"Progress=", &CUnInstallerConsole::onProgress},
    {L"Error=", &CUnInstallerConsole::onError},
    {L"State=", &CUnInstallerConsole::onState},
    {L"Encode=", &CUnInstallerConsole::onEncode},
};

// Progress goes out as UNIST_CODE_PROGRESS and success as UNIST_CODE_SUCCESS. A failed state
// becomes UNIST_CODE_ERROR with kTextUninstallFailed and the value 0.
CUnInstallerConsole::CUnInstallerConsole(ReportCallback callback)
    : ConsoleSide(std::move(callback), {.progress = UNIST_CODE_PROGRESS,
                                        .success = UNIST_CODE_SUCCESS,
                                        .failure = UNIST_CODE_ERROR,
                                        .failedState = kTextUninstallFailed,
                                        .errorValue = 0.0}) {}

int CUnInstallerConsole::Parse(const std::wstring& text) {
    return ParseWithKeys(text, kKeys, *this);
}

// Only "UTF8", after trimming, selects UTF-8. Any other value, an empty one included, selects the
// system code page. The line never stops parsing.
int CUnInstallerConsole::onEncode(std::wstring_view value) {
    // The uninstaller names no code page but UTF-8.
    bool utf8 = Trim(ScanText(value)) == L"UTF8";
    m_CodePage = static_cast<int32_t>(utf8 ? Platform::kCodePageUtf8 : Platform::kCodePageSystem);
    return kGoOn;
}
