#pragma once

// Where the program may load system libraries from at run time.
namespace Platform {

// Limits the search for libraries loaded from now on to the system's own folder and loads the system
// libraries that are loaded on demand from there, so that a planted library beside a downloaded
// installer is never picked up. Linux's loader never searches the current folder, so there it has
// nothing to do.
void RestrictLibrarySearch();

} // namespace Platform
