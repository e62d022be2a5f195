/*
 * Windows versions of the shared test helpers, written for test programs that run under Wine.
 * Temporary folders go into the temporary path the test program's start made private. Tool paths
 * are turned into Linux paths through Wine's own export. The loopback port is bound but not
 * listening. Standard error is captured by redirecting descriptor 2, and crashes are judged by
 * process exit codes. Environment changes go to both the C library's copy and the system's.
 */
#include "tests/support/TestSupport.h"

// The sockets header goes before the rest of the system's.
#include <winsock2.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <stdexcept>
#include <sys/stat.h>

namespace TestSupport {

// A fresh folder in the temporary path, which the test program's start made private to it.
TempDir::TempDir() {
    wchar_t base[MAX_PATH + 1];
    // GetTempPathW returns the length without the terminator, or the size it needs when the buffer
    // is too small, so anything above MAX_PATH is a failure.
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary path");
    // Tries up to 1000 names. With process 4242 and tick count 90000 the first is "t.4242.90000"
    // and, if that exists, the next is "t.4242.90001". Any error other than an existing folder
    // stops the search.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate = std::filesystem::path(std::wstring(base, length)) /
                                                (L"t." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                                 std::to_wstring(GetTickCount() + attempt));
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            m_Path = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("no temporary folder");
}

// The test programs run under Wine, which tells the Linux path behind a Windows one.
std::string ToolPath(const std::filesystem::path& path) {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    // Looked up once, on the first call. kernel32 exports wine_get_unix_file_name only under Wine,
    // so a null pointer means Wine is absent.
    static const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName)
        throw std::runtime_error("the tools' paths need Wine");
    // The path is made absolute first so a relative path is resolved against the current folder.
    // The returned buffer is freed from the process heap after it is copied.
    char* name = unixFileName(std::filesystem::absolute(path).c_str());
    if (!name)
        throw std::runtime_error("no Linux path for " + path.string());
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Each instance calls WSAStartup itself, and the destructor and the failure path each call
// WSACleanup once to balance it.
RefusingPort::RefusingPort() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw std::runtime_error("no sockets");
    const SOCKET held = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (held == INVALID_SOCKET || bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(held, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (held != INVALID_SOCKET)
            closesocket(held);
        WSACleanup();
        throw std::runtime_error("no loopback port to hold");
    }
    m_Socket = static_cast<std::intptr_t>(held);
    // The socket never listens, so connections to this port are refused while it stays taken.
    m_Port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    closesocket(static_cast<SOCKET>(m_Socket));
    WSACleanup();
}

std::string CaptureStandardError(const std::function<void()>& body) {
    TempDir dir;
    auto path = dir.path() / "stderr";
    // Flushing before the redirect keeps earlier buffered output out of the file, and flushing
    // after body moves its buffered output into the file before descriptor 2 is restored.
    // _O_BINARY stops newline translation.
    std::fflush(stderr);
    int file = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    int saved = file < 0 ? -1 : _dup(2);
    if (saved < 0 || _dup2(file, 2) != 0)
        throw std::runtime_error("cannot send standard error to " + path.string());
    body();
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
    _close(file);
    return ReadFile(path);
}

void CrashByFault() {
    // Turns off the system's fault dialog so the faulting process ends instead of waiting.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    *static_cast<volatile int*>(nullptr) = 1;
    std::abort(); // a handler that took the fault and returned
}

bool EndedByFault(int exitStatus) {
    // A process ended by an access violation exits with that exception code.
    return static_cast<DWORD>(exitStatus) == EXCEPTION_ACCESS_VIOLATION;
}

// The C library's abort ends the process with exit code 3.
bool EndedByAbort(int exitStatus) {
    return exitStatus == 3;
}

// The C library's copy and the system's environment both change.
void SetVariable(const std::string& name, const std::string& value) {
    // _putenv_s with an empty value removes the variable, so an empty value is set only in the
    // system's environment.
    if (value.empty())
        SetEnvironmentVariableA(name.c_str(), "");
    else
        _putenv_s(name.c_str(), value.c_str());
}

void UnsetVariable(const std::string& name) {
    // The empty value removes the C library's copy, and the null value deletes the system's copy.
    _putenv_s(name.c_str(), "");
    SetEnvironmentVariableA(name.c_str(), nullptr);
}

} // namespace TestSupport
