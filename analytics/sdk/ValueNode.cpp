/*
 * Builds tagged property values and writes each one as JSON text. The factories place the value in
 * one alternative of the Value variant by index, and appendJson switches on the kind to pick a
 * writer. The free writers below are shared: the number check uses AppendJsonNumber too.
 */
#include "analytics/sdk/ValueNode.h"

#include "analytics/sdk/ObjectNode.h"
#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>
#include <locale>
#include <sstream>

namespace qx_analytics {

ValueNode ValueNode::Number(double value) {
    return ValueNode(Value(std::in_place_index<0>, value));
}
ValueNode ValueNode::Int(int64_t value) {
    return ValueNode(Value(std::in_place_index<1>, value));
}
ValueNode ValueNode::String(std::string value) {
    return ValueNode(Value(std::in_place_index<2>, std::move(value)));
}
ValueNode ValueNode::List(std::vector<std::string> value) {
    return ValueNode(Value(std::in_place_index<3>, std::move(value)));
}
ValueNode ValueNode::Time(DateTime value) {
    return ValueNode(Value(std::in_place_index<4>, value));
}
ValueNode ValueNode::Bool(bool value) {
    return ValueNode(Value(std::in_place_index<5>, value));
}
// The object is copied once into a shared const node, so later copies of the ValueNode share that
// node instead of copying it again.
ValueNode ValueNode::Object(const utils::ObjectNode& value) {
    return ValueNode(Value(std::in_place_index<6>, std::make_shared<const utils::ObjectNode>(value)));
}

void ValueNode::appendJson(std::string& out) const {
    switch (kind()) {
    case Kind::Number:
        // Not exact: six significant digits, so 1234567.0 is written as 1.23457e+06.
        AppendJsonNumber(out, number());
        break;
    case Kind::Int:
        // Integers go through to_string and keep every digit, unlike numbers.
        out += std::to_string(integer());
        break;
    case Kind::String:
        AppendJsonString(out, string());
        break;
    case Kind::List: {
        out += '[';
        bool first = true;
        for (const std::string& element : list()) {
            if (!first)
                out += ',';
            first = false;
            AppendJsonString(out, element);
        }
        out += ']';
        break;
    }
    case Kind::DateTime:
        // A time is written as a quoted local-time string, not as a number.
        out += '"';
        out += LocalTimeText(dateTime());
        out += '"';
        break;
    case Kind::Bool:
        out += boolean() ? "true" : "false";
        break;
    case Kind::Object:
        out += object().toJson();
        break;
    }
}

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    // Only the seven listed bytes are escaped; every other byte, multi-byte UTF-8 included, is
    // copied as it is.
    for (char c : text) {
        switch (c) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c; // other bytes were refused or are valid UTF-8
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    // A default stream: six significant digits, independent of the process's locale.
    std::ostringstream stream;
    // The classic locale keeps the decimal point a '.', so 0.5 never comes out as 0,5 under a
    // locale that writes a comma.
    stream.imbue(std::locale::classic());
    stream << value;
    out += stream.str();
}

std::string LocalTimeText(DateTime time) {
    std::time_t seconds = static_cast<std::time_t>(time.seconds);
    const std::tm local = Platform::LocalTimeOf(seconds);
    char text[64];
    // Year and month come from tm fields offset by 1900 and 1. Milliseconds 42 are padded to
    // "042", giving a 23-character text that fits the 64-byte buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  time.milliseconds);
    return text;
}

} // namespace qx_analytics
