#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The bytes a range answer says it carries, from its Content-Range ("bytes 100-199/1000").
struct ContentRange {
    int64_t first{0};
    int64_t last{0}; // inclusive
};

// Nothing for a value of another unit, an unsatisfied range ("bytes */1000") or one that does not parse.
std::optional<ContentRange> ParseContentRange(std::string_view value);
