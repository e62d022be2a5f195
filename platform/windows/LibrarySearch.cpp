#include "platform/LibrarySearch.h"

#include <windows.h>

namespace Platform {

void RestrictLibrarySearch() {
    // The current folder leaves the search for every later LoadLibrary, and the default search
    // becomes the system folder alone.
    SetDllDirectoryW(L"");
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace Platform
