#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Helpers shared by the fuzz targets: the input as bytes or text, and a private scratch folder.
namespace FuzzInput {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of its own under $TMPDIR (else /tmp) for the process's lifetime; created on first use.
const std::string& ScratchFolder();

// Replaces `path` with `bytes`; aborts when it cannot, since every later check would be meaningless.
void WriteFile(const std::string& path, std::string_view bytes);

// Stops the run with a finding: libFuzzer keeps the input that led here.
[[noreturn]] void Finding(const char* what);

} // namespace FuzzInput
