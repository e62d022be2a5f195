/*
 * Helpers behind every fuzz target: one scratch folder per process under TMPDIR or /tmp, file
 * writes that truncate and flush, and Finding, which prints to stderr and aborts. Any file-system
 * failure in the first two ends in Finding.
 */
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace FuzzInput {

const std::string& ScratchFolder() {
    // The static's initializer runs once per process, so every call returns the same folder;
    // mkdtemp replaces the X's of the pattern in place.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovaclip-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            Finding("cannot make a scratch folder");
        return pattern;
    }();
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush())
        Finding("cannot write the scratch file");
}

void Finding(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace FuzzInput
