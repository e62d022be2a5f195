#include "install/UnInstallerConsole.h"

#include "install/ConsoleProtocol.h"
#include "install/InstallCodes.h"
#include "platform/TextCodec.h"
#include "utils/TextConversion.h"

using namespace ConsoleProtocol;

namespace {

constexpr wchar_t kUninstallFailed[] = L"安装包卸载失败";

} // namespace

// In the protocol's order.
const KeyAction<CUnInstallerConsole> CUnInstallerConsole::kKeys[] = {
    {L"Progress=", &CUnInstallerConsole::onProgress},
    {L"Error=", &CUnInstallerConsole::onError},
    {L"State=", &CUnInstallerConsole::onState},
    {L"Encode=", &CUnInstallerConsole::onEncode},
};

CUnInstallerConsole::CUnInstallerConsole(ReportCallback callback) : m_Callback(std::move(callback)) {}

int CUnInstallerConsole::Parse(const std::wstring& text) {
    return ParseWithKeys(text, kKeys, *this);
}

int CUnInstallerConsole::ParseLine(const std::string& bytes) {
    return Parse(Utils::ToWide(bytes, static_cast<unsigned>(m_CodePage)));
}

void CUnInstallerConsole::emit(int32_t code, double value, const std::wstring& text) {
    m_Callback(code, value, text.c_str());
}

int CUnInstallerConsole::onProgress(std::wstring_view value) {
    emit(UNIST_CODE_PROGRESS, ScanDouble(value));
    return kGoOn;
}

int CUnInstallerConsole::onError(std::wstring_view value) {
    emit(UNIST_CODE_ERROR, 0.0, ScanText(value));
    return kFailed;
}

int CUnInstallerConsole::onState(std::wstring_view value) {
    std::wstring state = Trim(ScanText(value));
    if (state == L"Success") {
        emit(UNIST_CODE_SUCCESS, 0.0);
        return kSucceeded;
    }
    if (state == L"Fail") {
        emit(UNIST_CODE_ERROR, 0.0, kUninstallFailed);
        return kFailed;
    }
    return kGoOn;
}

int CUnInstallerConsole::onEncode(std::wstring_view value) {
    // The uninstaller names no code page but UTF-8.
    bool utf8 = Trim(ScanText(value)) == L"UTF8";
    m_CodePage = static_cast<int32_t>(utf8 ? Platform::kCodePageUtf8 : Platform::kCodePageSystem);
    return kGoOn;
}
