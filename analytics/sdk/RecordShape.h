#pragma once

#include <string_view>

namespace qx_analytics {

// Whether `text` is a record a collector can file: strict JSON (no NaN, no comments, nothing after
// it), an object with a string "type" and "distinct_id", an integer "time" and an object "properties".
// Lines read back from the staging file are checked with it, since a crash may have cut one.
bool IsRecord(std::string_view text);

} // namespace qx_analytics
