#include "tests/support/Machine.h"

#include "install/EarlierInstallation.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <memory>
#include <sddl.h>
#include <shlobj.h>
#include <tlhelp32.h>

namespace fs = std::filesystem;

namespace {

// The tests run in a Wine prefix of their own: its user's product key is theirs to clear.
void clearProductKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kProductRegistryKey);
}

using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;

} // namespace

MachineFolders::MachineFolders(const fs::path& root) {
    for (const char* folder : {"appdata", "tmp"})
        fs::create_directories(root / folder);
    m_Environment.Set("APPDATA", (root / "appdata").string());
    m_Environment.Set("TMP", (root / "tmp").string());
    m_Environment.Set("TEMP", (root / "tmp").string());
    clearProductKey();
}

MachineFolders::~MachineFolders() {
    clearProductKey();
}

// A copy of the system's ping, pinging long enough to be looked for.
uint32_t StartWaitingCopy(const fs::path& program) {
    fs::copy_file("C:/windows/system32/ping.exe", program);
    std::wstring commandLine = L"\"" + program.wstring() + L"\" -n 600 127.0.0.1";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &started))
        return 0;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return started.dwProcessId;
}

uint32_t RunningFrom(const fs::path& path) {
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), CloseHandle);
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID),
                       CloseHandle);
        if (!process)
            continue;
        wchar_t image[MAX_PATH * 4];
        DWORD length = MAX_PATH * 4;
        std::error_code unrelated;
        if (QueryFullProcessImageNameW(process.get(), 0, image, &length) &&
            fs::equivalent(fs::path(std::wstring(image, length)), path, unrelated))
            return entry.th32ProcessID;
    }
    return 0;
}

void EndProcess(uint32_t process) {
    Handle handle(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process), CloseHandle);
    if (handle && TerminateProcess(handle.get(), 1) &&
        WaitForSingleObject(handle.get(), 60000) != WAIT_OBJECT_0)
        ADD_FAILURE() << "process " << process << " still runs after it was ended";
}

// The tests' Wine prefix has one session, whose user's account has a guest's privilege; whether this
// process holds administrator rights is the shell's answer.
MachineAdminFacts ThisMachinesAdminFacts() {
    return {false, IsUserAnAdmin() != FALSE};
}

const wchar_t kPackageJoinSeparator = L'\\';

const SampleCrash kSampleCrash = {static_cast<double>(EXCEPTION_ACCESS_VIOLATION), L"exception 0xC0000005"};

// Any program image starts, whatever its name.
bool Runnable(const fs::path& path) {
    return TestSupport::ReadFile(path).starts_with("MZ");
}

void OpenToEveryone(const fs::path& path) {
    // Everyone may change it, and whoever owns it keeps full control.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;FA;;;WD)(A;;FA;;;OW)",
                                                                     SDDL_REVISION_1, &descriptor, nullptr));
    std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
    BOOL present = FALSE, defaulted = FALSE;
    PACL access = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted);
    EXPECT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, access, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
}
