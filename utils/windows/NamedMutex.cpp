#include "utils/NamedMutex.h"

#include "utils/windows/ThisUser.h"

#include <windows.h>

#include <aclapi.h>
#include <memory>
#include <sddl.h>

namespace Utils {
namespace {

using LocalMemory = std::unique_ptr<void, decltype(&LocalFree)>;

// Only this user and the system may open the mutex: nobody else can take it from us or wait on it.
LocalMemory ownerOnlyDescriptor(const std::wstring& sid) {
    PSECURITY_DESCRIPTOR made = nullptr;
    const std::wstring text = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")(A;;GA;;;SY)";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &made, nullptr))
        made = nullptr;
    return LocalMemory(made, &LocalFree);
}

// Whether the existing mutex behind `mutex` was made by this user.
bool madeByThisUser(HANDLE mutex, PSID self) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    LocalMemory owned(descriptor, &LocalFree);
    return owner && EqualSid(owner, self);
}

} // namespace

// A named mutex of this session, under a name that carries this user's id, so that another account
// running in the same session (started with other credentials) neither meets our installers nor has
// a name of its own in our way. The system releases it even when the holder crashes.
void NamedMutex::Acquire() {
    if (Held())
        return;
    const ThisUser user;
    if (!user.Valid())
        return;
    LocalMemory descriptor = ownerOnlyDescriptor(user.SidText());
    if (!descriptor)
        return;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    const std::wstring name = KernelName() + L"_" + user.SidText();
    HANDLE mutex = CreateMutexW(&attributes, TRUE, name.c_str());
    if (!mutex)
        return; // among others, another account's mutex of our name that we may not open
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another of our processes made it first, and holds it; one that ended without releasing it
        // left it abandoned, which is ours to take. One another account made is never ours.
        const DWORD waited = madeByThisUser(mutex, user.Sid()) ? WaitForSingleObject(mutex, 0) : WAIT_FAILED;
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            CloseHandle(mutex);
            return;
        }
    }
    m_Handle = reinterpret_cast<intptr_t>(mutex);
}

void NamedMutex::Release() {
    if (!Held())
        return;
    auto mutex = reinterpret_cast<HANDLE>(m_Handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    m_Handle = -1;
}

} // namespace Utils
