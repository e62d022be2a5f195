// Every test program starts here. It moves the temporary path and the roaming application data
// (the locations the installer takes from the environment on Windows) into a private root, so no
// test touches the user's own files, and removes that root at the end.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH)
        return 2;
    const std::filesystem::path root = std::filesystem::path(std::wstring(base, length)) /
                                       (L"tovaclip-test." + std::to_wstring(GetCurrentProcessId()));
    const wchar_t* folders[][2] = {{L"TMP", L"tmp"}, {L"TEMP", L"tmp"}, {L"APPDATA", L"appdata"}};
    for (auto& [name, folder] : folders) {
        std::filesystem::create_directories(root / folder);
        SetEnvironmentVariableW(name, (root / folder).c_str());
    }
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
