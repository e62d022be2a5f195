#include "platform/LibrarySearch.h"

#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/TestSupport.h"

#include <windows.h>

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

fs::path systemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? fs::path(std::wstring(folder, length)) : fs::path();
}

// Folder names ignore case.
std::wstring lowered(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The folder a loaded library came from; empty when it is not loaded.
std::wstring folderOfLoaded(const wchar_t* name) {
    HMODULE library = GetModuleHandleW(name);
    wchar_t path[MAX_PATH];
    if (!library || GetModuleFileNameW(library, path, MAX_PATH) == 0)
        return {};
    return lowered(fs::path(path).parent_path().wstring());
}

} // namespace

// A copy of a system library planted in the current folder under a name of its own, as beside a
// downloaded installer: found by name before the search is restricted, not after. Libraries the
// system loads on demand are loaded by then, from the system folder.
TEST(LibrarySearch, APlantedLibraryIsNotFoundAndSystemLibrariesComeFromTheSystemFolder) {
    const fs::path system = systemFolder();
    ASSERT_FALSE(system.empty());
    TestSupport::TempDir dir;
    for (const char* name : {"tova-planted-before.dll", "tova-planted-after.dll"})
        fs::copy_file(system / "msimg32.dll", dir.path() / name);
    ScopedCurrentDirectory current(dir.path());
    for (const wchar_t* name : {L"d3d8.dll", L"ieframe.dll"})
        ASSERT_EQ(GetModuleHandleW(name), nullptr) << "loaded already: the test would show nothing";

    HMODULE before = LoadLibraryW(L"tova-planted-before.dll");
    EXPECT_NE(before, nullptr) << "the current folder is not searched even now";
    Platform::RestrictLibrarySearch();
    HMODULE after = LoadLibraryW(L"tova-planted-after.dll");
    EXPECT_EQ(after, nullptr);

    const std::wstring expected = lowered(system.wstring());
    for (const wchar_t* name : {L"d3d8.dll", L"ieframe.dll"})
        EXPECT_EQ(folderOfLoaded(name), expected) << fs::path(name).string();

    for (HMODULE library : {before, after})
        if (library)
            FreeLibrary(library);
}
