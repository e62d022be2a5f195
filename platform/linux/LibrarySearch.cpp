/*
 * Restricting library search needs no work on Linux, so the call does nothing.
 */
#include "platform/LibrarySearch.h"

namespace Platform {

void RestrictLibrarySearch() {}

} // namespace Platform
