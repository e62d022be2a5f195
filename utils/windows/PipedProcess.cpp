#include "utils/PipedProcess.h"

#include "platform/windows/WideText.h"
#include "utils/DebugLog.h"
#include "utils/Exception.h"

#include <windows.h>

#include <cwchar>
#include <io.h>
#include <memory>

namespace Utils {
namespace {

// A handle this process gives to the child alone: inheritable, and closed here after the start.
class InheritedHandle {
public:
    explicit InheritedHandle(HANDLE source) {
        if (source != INVALID_HANDLE_VALUE)
            DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &m_Handle, 0, TRUE,
                            DUPLICATE_SAME_ACCESS);
    }
    ~InheritedHandle() {
        if (m_Handle)
            CloseHandle(m_Handle);
    }
    InheritedHandle(const InheritedHandle&) = delete;
    InheritedHandle& operator=(const InheritedHandle&) = delete;
    HANDLE get() const { return m_Handle; }

private:
    HANDLE m_Handle = nullptr;
};

HANDLE osHandle(int descriptor) {
    return descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// Nobody types into a silent child: one that reads its input sees the end at once.
HANDLE openNullInput() {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                       0, nullptr);
}

// The attribute list that limits what the child inherits to its three standard handles, so that
// it holds no other pipe of ours open (another child's output would then never end).
class InheritanceList {
public:
    explicit InheritanceList(HANDLE* handles, size_t count) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_Buffer = std::make_unique<unsigned char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_Buffer.get());
        if (InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            m_List = list;
            if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                           count * sizeof(HANDLE), nullptr, nullptr)) {
                DeleteProcThreadAttributeList(list);
                m_List = nullptr;
            }
        }
    }
    ~InheritanceList() {
        if (m_List)
            DeleteProcThreadAttributeList(m_List);
    }
    InheritanceList(const InheritanceList&) = delete;
    InheritanceList& operator=(const InheritanceList&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return m_List; }

private:
    std::unique_ptr<unsigned char[]> m_Buffer;
    LPPROC_THREAD_ATTRIBUTE_LIST m_List = nullptr;
};

// An exit status with the error severity of the system's status codes: the child died of an
// exception (an access violation, a stack overflow, an abort) rather than ending by itself.
bool isException(uint32_t exitCode) {
    return (exitCode & 0xF0000000u) == 0xC0000000u;
}

} // namespace

void PipedProcess::spawn(const std::vector<std::wstring>& arguments) {
    InheritedHandle output(osHandle(m_OutputPipe.WriteEnd()));
    InheritedHandle error(osHandle(m_ErrorPipe.WriteEnd()));
    std::unique_ptr<void, decltype(&CloseHandle)> input(openNullInput(), &CloseHandle);
    if (!output.get() || !error.get() || input.get() == INVALID_HANDLE_VALUE) {
        UTILS_LOG(L"cannot prepare the standard handles of %ls: %lu\r\n", arguments[0].c_str(),
                  GetLastError());
        throw Exception();
    }
    HANDLE inherited[] = {input.get(), output.get(), error.get()};
    InheritanceList inheritance(inherited, 3);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = inheritance.get() ? sizeof startup : sizeof startup.StartupInfo;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = output.get();
    startup.StartupInfo.hStdError = error.get();
    startup.lpAttributeList = inheritance.get();
    const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT |
                        (inheritance.get() ? EXTENDED_STARTUPINFO_PRESENT : 0);

    // The command line goes to the child as it is (it reads its own switches from it); the program
    // is named apart so that no search of the command line's first word can pick another one.
    const std::wstring program = Platform::WindowsText::WithBackslashes(arguments[0]);
    std::wstring line = m_CommandLine.empty() ? L"\"" + program + L"\"" : m_CommandLine;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup.StartupInfo, &started)) {
        UTILS_LOG(L"cannot start %ls: error %lu\r\n", arguments[0].c_str(), GetLastError());
        throw Exception();
    }
    CloseHandle(started.hThread);
    m_ProcessHandle = reinterpret_cast<intptr_t>(started.hProcess);
    m_ProcessId = static_cast<int32_t>(started.dwProcessId);
}

size_t PipedProcess::readSome(int end, char* buffer, size_t size) {
    if (end < 0 || size == 0)
        return 0;
    int n = _read(end, buffer, size > 0x10000000 ? 0x10000000u : static_cast<unsigned>(size));
    return n > 0 ? static_cast<size_t>(n) : 0; // the end of the pipe, or an error: nothing more
}

void PipedProcess::Close() {
    m_OutputPipe.Close();
    m_ErrorPipe.Close();
    if (m_ProcessId != 0)
        reap(false);
    if (m_ProcessHandle) {
        CloseHandle(reinterpret_cast<HANDLE>(m_ProcessHandle));
        m_ProcessHandle = 0;
    }
}

std::wstring PipedProcess::EndSignalName() const {
    if (m_EndSignal == 0)
        return {};
    wchar_t text[32];
    swprintf(text, 32, L"exception 0x%08X", static_cast<unsigned>(m_EndSignal));
    return text;
}

bool PipedProcess::reap(bool block) {
    if (m_Reaped)
        return true;
    auto process = reinterpret_cast<HANDLE>(m_ProcessHandle);
    if (!process)
        return false;
    if (WaitForSingleObject(process, block ? INFINITE : 0) != WAIT_OBJECT_0)
        return false;
    m_Reaped = true;
    DWORD exitCode = kNoExitCode;
    if (!GetExitCodeProcess(process, &exitCode)) {
        UTILS_LOG(L"GetExitCodeProcess %d failed: %lu\r\n", static_cast<int>(m_ProcessId), GetLastError());
        exitCode = kNoExitCode;
    }
    m_ExitCode = exitCode;
    if (isException(exitCode))
        m_EndSignal = static_cast<int>(exitCode);
    return true;
}

} // namespace Utils
