/*
 * Answers where the program's folders are, and its own path and arguments, each path with '/'
 * separators and empty where the system gives no answer. Environment and temp values must pass
 * IsAcceptedPath; the rest come from the shell's known folders.
 */
#include "platform/KnownFolders.h"

#include "platform/PathRule.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <memory>
#include <shlobj.h>

namespace Platform {
namespace {

using WindowsText::WithSlashes;

// A folder variable counts only when it holds an absolute path without ".." steps; anything else is
// as if it were not set, so that the working directory never decides where files go.
std::wstring environment(const wchar_t* name) {
    // The first call, with no buffer, answers the size including the terminating null, or 0 when
    // the variable is not set.
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    // This call answers the characters written without the null, so the resize drops it.
    size = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(size);
    return IsAcceptedPath(value) ? value : std::wstring();
}

std::wstring knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY answers the path even when the folder does not exist yet.
    HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(path, &CoTaskMemFree);
    return SUCCEEDED(result) && path ? WithSlashes(path) : std::wstring();
}

} // namespace

std::wstring AppDataDir() {
    std::wstring value = environment(L"APPDATA");
    // An accepted APPDATA wins over the shell's roaming folder.
    return value.empty() ? knownFolder(FOLDERID_RoamingAppData) : WithSlashes(value);
}

std::wstring LocalAppDataDir() {
    return knownFolder(FOLDERID_LocalAppData);
}

std::wstring CommonDocumentsDir() {
    return knownFolder(FOLDERID_PublicDocuments);
}

std::wstring ProgramFilesDir() {
    return knownFolder(FOLDERID_ProgramFilesX86);
}

std::wstring UserTempDir() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // A length above MAX_PATH is the size the path would need, too large for the buffer.
    if (length == 0 || length > MAX_PATH)
        return {};
    std::wstring value = WithSlashes(std::wstring(buffer, length));
    while (value.size() > 3 && value.back() == kPathSeparator) // "C:/" keeps its separator
        value.pop_back();
    return IsAcceptedPath(value) ? value : std::wstring(); // TMP and TEMP may hold anything
}

std::wstring UserConfigDir() {
    return knownFolder(FOLDERID_RoamingAppData);
}

std::wstring ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A path that does not fit comes back cut to the buffer's size, so the buffer doubles, 260
        // to 520 and on, until the length falls below it.
        if (length < buffer.size()) {
            buffer.resize(length);
            return WithSlashes(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::wstring> ProcessArguments() {
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(CommandLineToArgvW(GetCommandLineW(), &count),
                                                            &LocalFree);
    std::vector<std::wstring> result;
    for (int i = 0; arguments && i < count; ++i)
        result.emplace_back(arguments.get()[i]);
    return result;
}

bool IsPathSeparator(wchar_t c) {
    return c == kPathSeparator || c == L'\\';
}

} // namespace Platform
