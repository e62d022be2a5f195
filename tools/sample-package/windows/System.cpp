/*
 * Windows versions of the sample package's platform helpers: Unicode program arguments with an
 * unsplit trailing switch, the module's own path, chunked writes to standard output, UTF-8 to code
 * page 936 by way of UTF-16, a crash with no error dialog, and an endless wait. Text leaves the
 * Windows API as UTF-16 and is turned into UTF-8 by utf8.
 */
#include "tools/sample-package/System.h"

#include <windows.h>

namespace {

std::string utf8(const std::wstring& text) {
    // The first call only measures; the second fills a buffer of that size. Empty input measures 0
    // and gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

} // namespace

// The arguments come from the command line itself, in full Unicode. The trailing switch is its
// unquoted rest, which the usual splitting would cut at its blanks.
std::vector<std::string> ProgramArguments(int, char**, const std::string& trailingPrefix) {
    std::wstring line = GetCommandLineW();
    std::string trailing;
    // Each byte of the prefix is widened on its own, which keeps an ASCII prefix as it is.
    const std::wstring prefix(trailingPrefix.begin(), trailingPrefix.end());
    // Only the last occurrence that follows a space counts. For example, "u.exe /S _?=C:\My Apps "
    // gives the value "_?=C:\My Apps" after trimming, and "u.exe /S" is split normally, so the
    // result is {"/S", "_?=C:\My Apps"}.
    if (const size_t at = line.rfind(L" " + prefix); at != std::wstring::npos) {
        std::wstring value = line.substr(at + 1);
        while (!value.empty() && (value.back() == L' ' || value.back() == L'\t'))
            value.pop_back();
        trailing = utf8(value);
        line.resize(at);
    }
    std::vector<std::string> arguments;
    int count = 0;
    if (wchar_t** words = CommandLineToArgvW(line.c_str(), &count)) {
        // Starts at 1 because the first word is the program itself.
        for (int i = 1; i < count; ++i)
            arguments.push_back(utf8(words[i]));
        LocalFree(words);
    }
    // No trailing switch found means nothing is appended.
    if (!trailing.empty())
        arguments.push_back(trailing);
    return arguments;
}

const char kJoinSeparator = '\\';

std::filesystem::path OwnExecutable() {
    wchar_t path[32768];
    // A length equal to the buffer size means the path was cut short, so that case, like a failure
    // returning 0, gives an empty path.
    DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    return length > 0 && length < 32768 ? std::filesystem::path(std::wstring(path, length))
                                        : std::filesystem::path();
}

void WriteOutput(const char* data, size_t size) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (size > 0) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so the data goes out in pieces of at most 0x10000 bytes;
        // a failed or zero-byte write stops the rest silently.
        DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
        if (!WriteFile(output, data, chunk, &written, nullptr) || written == 0)
            return;
        data += written;
        size -= written;
    }
}

std::string ToCodePage936(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 measure 0, so such text comes back unchanged, and
    // so does an empty string.
    int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (wide <= 0)
        return utf8;
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), wide);
    int narrow = WideCharToMultiByte(936, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0)
        return utf8;
    std::string out(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(936, 0, text.data(), wide, out.data(), narrow, nullptr, nullptr);
    return out;
}

// An access violation that nobody handles, reported to nobody: the process ends with the
// exception's code, as a broken package does.
void CrashHard() {
    // Suppresses the system's fault dialog, so the crash never waits for a user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    // Reached only if a handler lets execution continue past the raise; it ends the process with
    // the same code, and the empty loop keeps the function from ever returning.
    TerminateProcess(GetCurrentProcess(), EXCEPTION_ACCESS_VIOLATION);
    for (;;) {
    }
}

// Until the process is ended from outside.
void WaitUntilStopped() {
    // Never returns on its own.
    Sleep(INFINITE);
}
