#include "utils/ProcessFinder.h"

#include "utils/windows/ThisUser.h"

#include <windows.h>

#include <memory>
#include <string_view>
#include <tlhelp32.h>

namespace Utils {
namespace {

// Whether the process runs as this account; one that cannot even be asked (another account's, the
// system's) does not.
bool runsAsThisUser(const ThisUser& user, DWORD processId) {
    std::unique_ptr<void, decltype(&CloseHandle)> process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId), &CloseHandle);
    return process && user.Runs(process.get());
}

} // namespace

uint32_t FindProcessByName(const std::wstring& exeFileName) {
    if (exeFileName.empty())
        return 0;
    std::unique_ptr<void, decltype(&CloseHandle)> snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0),
                                                           &CloseHandle);
    if (snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return 0;
    }
    const ThisUser user;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The first entry is the system's idle process, never a program of ours.
    if (!Process32FirstW(snapshot.get(), &entry))
        return 0;
    while (Process32NextW(snapshot.get(), &entry)) {
        // Compared as written, case included: "tovaclip.exe" is not the product's "Tovaclip.exe".
        if (std::wstring_view(entry.szExeFile) == exeFileName && runsAsThisUser(user, entry.th32ProcessID))
            return entry.th32ProcessID;
    }
    return 0;
}

} // namespace Utils
