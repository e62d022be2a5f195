/*
 * Parses a Content-Range value of the form "bytes first-last/..." into its first and last byte and
 * refuses anything else. Each part is read from the front of the string view and then cut off, so
 * the steps must run in this order.
 */
#include "download/ContentRange.h"

#include <charconv>

namespace {

// Reads a number at the front of `text` and takes it off; nothing when there is none.
std::optional<int64_t> takeNumber(std::string_view& text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A leading minus, an overflow (result_out_of_range) or no digits at all gives nothing. The
    // check on a negative value refuses "-5", which from_chars would otherwise accept for a signed
    // type.
    if (error != std::errc() || end == text.data() || value < 0)
        return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

} // namespace

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    constexpr std::string_view kUnit = "bytes ";
    if (!value.starts_with(kUnit))
        return std::nullopt;
    value.remove_prefix(kUnit.size());
    const std::optional<int64_t> first = takeNumber(value);
    if (!first || !value.starts_with('-'))
        return std::nullopt;
    value.remove_prefix(1);
    const std::optional<int64_t> last = takeNumber(value);
    if (!last || *last < *first || !value.starts_with('/'))
        return std::nullopt;
    return ContentRange{*first, *last};
}
