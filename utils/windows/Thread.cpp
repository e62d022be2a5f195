#include "utils/Thread.h"

#include "utils/DebugLog.h"

#include <windows.h>

namespace Utils {
namespace {

using DescriptionSetter = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// The debugger's name of a thread. Older systems have no such name and show the id alone.
void nameForDebugger(HANDLE thread, const std::wstring& name) {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto setter = kernel ? reinterpret_cast<DescriptionSetter>(
                               reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")))
                         : nullptr;
    if (setter)
        setter(thread, name.c_str());
}

} // namespace

// The system's thread, created suspended: it starts its body when resumed, as Resume promises.
struct Thread::Handle {
    HANDLE thread = nullptr;
    bool resumed = false;
    bool cancelled = false;
};

Thread::Thread(void* argument, std::wstring name, std::function<uint32_t(void*)> body)
    : m_Handle(std::make_unique<Handle>()), m_Body(std::move(body)), m_Argument(argument),
      m_Name(std::move(name)) {
    DWORD id = 0;
    auto start = [](void* self) -> DWORD {
        CallBack(self);
        return 0;
    };
    m_Handle->thread = CreateThread(nullptr, 0, start, this, CREATE_SUSPENDED, &id);
    if (!m_Handle->thread) {
        UTILS_LOG(L"CreateThread failed: %lu\r\n", GetLastError());
        m_Handle.reset();
        return;
    }
    m_ThreadId = id;
    nameForDebugger(m_Handle->thread, m_Name.empty() ? L"t" + std::to_wstring(id) : m_Name);
}

Thread::~Thread() {
    Join();
}

bool Thread::Resume() {
    if (!m_Handle || m_Handle->resumed || m_Handle->cancelled)
        return false;
    if (ResumeThread(m_Handle->thread) == static_cast<DWORD>(-1))
        return false;
    m_Handle->resumed = true;
    return true;
}

void Thread::Join() {
    if (!m_Handle)
        return;
    if (!m_Handle->resumed) {
        // A thread that never ran ends without running the body.
        m_Handle->cancelled = true;
        ResumeThread(m_Handle->thread);
    }
    // Waiting for itself would never end; the handle is closed and the thread ends on its own.
    if (GetCurrentThreadId() != m_ThreadId)
        WaitForSingleObject(m_Handle->thread, INFINITE);
    CloseHandle(m_Handle->thread);
    m_Handle.reset();
    m_ThreadId = kNoThreadId;
}

bool Thread::passGate() {
    return !m_Handle->cancelled;
}

} // namespace Utils
