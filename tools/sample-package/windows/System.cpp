#include "tools/sample-package/System.h"

#include <windows.h>

// The switch is the unquoted rest of the command line, which the C runtime's arguments cut at its
// blanks: the value is read from the command line itself.
std::string TrailingSwitch(int argc, char**, const std::string& prefix) {
    const std::string line = GetCommandLineA();
    const size_t at = line.rfind(" " + prefix);
    if (argc < 2 || at == std::string::npos)
        return {};
    std::string value = line.substr(at + 1 + prefix.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    return value;
}

std::filesystem::path OwnExecutable() {
    wchar_t path[32768];
    DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    return length > 0 && length < 32768 ? std::filesystem::path(std::wstring(path, length))
                                        : std::filesystem::path();
}

void WriteOutput(const char* data, size_t size) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (size > 0) {
        DWORD written = 0;
        DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
        if (!WriteFile(output, data, chunk, &written, nullptr) || written == 0)
            return;
        data += written;
        size -= written;
    }
}

std::string ToCodePage936(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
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
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    TerminateProcess(GetCurrentProcess(), EXCEPTION_ACCESS_VIOLATION);
    for (;;) {
    }
}

// Until the process is ended from outside.
void WaitUntilStopped() {
    Sleep(INFINITE);
}
