#include "utils/ProcessFinder.h"

#include <windows.h>

#include <memory>
#include <tlhelp32.h>

namespace Utils {

// Executable file names ignore case on Windows, as the file system does.
uint32_t FindProcessByName(const std::wstring& exeFileName) {
    if (exeFileName.empty())
        return 0;
    std::unique_ptr<void, decltype(&CloseHandle)> snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0),
                                                           &CloseHandle);
    if (snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return 0;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (CompareStringOrdinal(entry.szExeFile, -1, exeFileName.c_str(),
                                 static_cast<int>(exeFileName.size()), TRUE) == CSTR_EQUAL)
            return entry.th32ProcessID;
    }
    return 0;
}

} // namespace Utils
