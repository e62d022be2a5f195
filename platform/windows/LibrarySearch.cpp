#include "platform/LibrarySearch.h"

#include <windows.h>

#include <string>

namespace Platform {
namespace {

// System libraries that the system's own components load by name on demand. Loaded now by their full
// path, they are already there when asked for, and no search can find a copy elsewhere, even where
// the search cannot be narrowed.
constexpr const wchar_t* kPreloadedLibraries[] = {
    L"ieframe.dll", L"version.dll", L"sxs.dll",    L"ws2help.dll",       L"dwmapi.dll",
    L"msimg32.dll", L"d3d8.dll",    L"ws2_32.dll", L"WindowsCodecs.dll",
};

using DefaultDirectoriesSetter = BOOL(WINAPI*)(DWORD directories);

} // namespace

void RestrictLibrarySearch() {
    // Looked up rather than imported: systems without the update that brought it would refuse to
    // start a program that imports it.
    auto setDefaultDirectories = reinterpret_cast<DefaultDirectoriesSetter>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDirectories)
        setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The current folder leaves the search for every later load by name.
    SetDllDirectoryW(L"");

    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    // Kept loaded for the process's life; a library the system lacks is simply not there.
    for (const wchar_t* name : kPreloadedLibraries)
        LoadLibraryW((std::wstring(system, length) + L"\\" + name).c_str());
}

} // namespace Platform
