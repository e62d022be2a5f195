/*
 * Turns the text form of faults into Fault values. ParseFault reads one comma-separated list of
 * items. It then refuses lists that change nothing or that combine effects that cannot go
 * together, and works out the default for HEAD requests. ParseFaultSequence splits on ';' and
 * parses each part with ParseFault, failing as a whole on the first bad part. Numbers go through
 * ParseNumber, which accepts only a whole decimal integer within the given bounds.
 */
#include "tools/download-server/Fault.h"

#include <charconv>
#include <limits>

namespace DownloadServer {
namespace {

// from_chars must consume all of the text, so "12ms", " 12" and "" are refused. A value outside
// [min, max], or one too large for Number, is refused too. The bounds' type picks Number, as in
// ParseNumber(value, 200, 599) for an int.
template <typename Number> std::optional<Number> ParseNumber(std::string_view text, Number min, Number max) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
        value > max)
        return std::nullopt;
    return value;
}

} // namespace

FaultParse ParseFault(std::string_view list) {
    Fault fault;
    std::optional<bool> getOnly;
    bool anyEffect = false;
    // Each pass handles the item before the next comma, and the last item ends the loop. An empty
    // item, as from a trailing comma or an empty list, has key "" and is refused.
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? "" : item.substr(equals + 1);
        // Separates "reset" from "reset=": the second has an empty value but still counts as
        // having one, so flag keys written that way are refused.
        const bool hasValue = equals != std::string_view::npos;
        auto invalid = [&] {
            return FaultParse{std::nullopt, "invalid fault item '" + std::string(item) + "'"};
        };

        if (key == "cut") {
            // cut=0 is allowed: headers, then no body bytes.
            fault.cutAfter = ParseNumber<std::uint64_t>(value, 0, std::numeric_limits<std::uint64_t>::max());
            if (!fault.cutAfter)
                return invalid();
        } else if (key == "reset" && !hasValue) {
            fault.reset = true;
        } else if (key == "stall" && !hasValue) {
            fault.stall = true;
        } else if (key == "status") {
            // Below 200 the answer would not be a final one.
            fault.status = ParseNumber(value, 200, 599);
            if (!fault.status)
                return invalid();
        } else if (key == "nolength" && !hasValue) {
            fault.noLength = true;
        } else if (key == "gzip" && !hasValue) {
            fault.gzip = true;
        } else if (key == "norange" && !hasValue) {
            fault.noRange = true;
        } else if (key == "overrange") {
            // overrange and shiftrange need at least 1, so overrange=0 is refused.
            auto extra = ParseNumber<std::uint64_t>(value, 1, std::numeric_limits<std::uint64_t>::max());
            if (!extra)
                return invalid();
            fault.overRange = *extra;
        } else if (key == "shiftrange") {
            auto shift = ParseNumber<std::uint64_t>(value, 1, std::numeric_limits<std::uint64_t>::max());
            if (!shift)
                return invalid();
            fault.shiftRange = *shift;
        } else if (key == "redirect") {
            if (value.empty())
                return invalid();
            fault.redirect = std::string(value);
        } else if (key == "delay") {
            // Delay in milliseconds, at most 3,600,000 (one hour).
            auto ms = ParseNumber<long>(value, 0, 3'600'000);
            if (!ms)
                return invalid();
            fault.delay = std::chrono::milliseconds(*ms);
        } else if ((key == "head" && value == "ok") || (key == "get" && !hasValue)) {
            getOnly = true;
        } else if (key == "times") {
            fault.times = ParseNumber(value, 1u, std::numeric_limits<unsigned>::max());
            if (!fault.times)
                return invalid();
        } else {
            return invalid();
        }
        // head, get and times only qualify another item, so a list of only these, such as
        // "times=2", is refused below. A repeated key overwrites the earlier value.
        if (key != "head" && key != "get" && key != "times")
            anyEffect = true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }

    if (!anyEffect)
        return {std::nullopt, "the fault changes nothing"};
    // Example: "status=500,cut=10" has one answer item and a body fault and is refused;
    // "reset,status=500" counts two answer items and is refused.
    const bool shapesBody = fault.cutAfter || fault.stall || fault.noLength || fault.noRange ||
                            fault.overRange || fault.shiftRange || fault.gzip;
    const int answers = int{fault.reset} + int{fault.status.has_value()} + int{fault.redirect.has_value()};
    if (answers > 0 && shapesBody)
        return {std::nullopt, "reset, status and redirect send no body, so no body fault goes with them"};
    if (answers > 1)
        return {std::nullopt, "reset, status and redirect exclude each other"};
    if (fault.stall && fault.cutAfter)
        return {std::nullopt, "stall and cut exclude each other"};
    // A HEAD has no body to damage, but a failing status or a dropped connection is worth seeing there.
    fault.getOnly = getOnly.value_or(answers == 0 && shapesBody);
    return {fault, {}};
}

// "cut=1000,times=1;norange" yields two faults. Any failing part discards the whole sequence and
// returns only its error, so an empty text or an empty part between semicolons fails.
FaultSequenceParse ParseFaultSequence(std::string_view text) {
    FaultSequenceParse sequence;
    while (true) {
        const size_t semicolon = text.find(';');
        FaultParse parsed = ParseFault(text.substr(0, semicolon));
        if (!parsed.fault)
            return {{}, parsed.error};
        sequence.faults.push_back(*parsed.fault);
        if (semicolon == std::string_view::npos)
            return sequence;
        text.remove_prefix(semicolon + 1);
    }
}

} // namespace DownloadServer
