/*
 * Opens documents or web addresses and starts programs through the shell's "open" verb.
 * OpenDocument ignores the outcome. StartProgram reports it and, when given no working directory,
 * runs the program in its own folder.
 */
#include "platform/Shell.h"

#include "platform/KnownFolders.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <shellapi.h>

namespace Platform {
namespace {

using WindowsText::WithBackslashes;

// ShellExecuteW reports success with a value above 32.
bool executed(HINSTANCE result) {
    // Values of 32 or less are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace

void OpenDocument(const std::wstring& urlOrPath) {
    ShellExecuteW(nullptr, L"open", urlOrPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool StartProgram(const std::wstring& program, const std::wstring& workingDirectory) {
    // With no working directory, the program's own folder is used; if that is empty too, null lets
    // the shell choose.
    const std::wstring directory =
        WithBackslashes(workingDirectory.empty() ? DirectoryOf(program) : workingDirectory);
    return executed(ShellExecuteW(nullptr, L"open", WithBackslashes(program).c_str(), nullptr,
                                  directory.empty() ? nullptr : directory.c_str(), SW_SHOWNORMAL));
}

} // namespace Platform
