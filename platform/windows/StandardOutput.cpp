#include "platform/StandardOutput.h"

#include <windows.h>

#include <cstdio>

namespace Platform {

namespace {

// A handle the program was given: redirected into a file or a pipe, or a console's.
bool given(DWORD stream) {
    HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

// Handles given at start (a redirection, or a starter that passes its own) are kept as the C
// runtime took them. A windowed program started from a command prompt gets none: it writes into
// that prompt's console instead, whose output the program then opens itself.
void ConnectStandardOutput() {
    const bool output = given(STD_OUTPUT_HANDLE);
    const bool errors = given(STD_ERROR_HANDLE);
    if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!output)
        std::freopen("CONOUT$", "w", stdout);
    if (!errors)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace Platform
