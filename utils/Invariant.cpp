#include "utils/Invariant.h"

#include <cstdio>
#include <cstdlib>

namespace Utils {

void InvariantBroken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "Broken invariant: %s at %s:%d\n", condition, file, line);
    std::fflush(stderr); // the C library of Windows may buffer standard error when it is a file
    std::abort();
}

} // namespace Utils
