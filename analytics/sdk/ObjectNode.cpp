/*
 * Builds a JSON object member by member and writes it out as text. Each typed setter wraps its
 * value in a ValueNode and passes it to setValue, which adds the key or replaces its earlier
 * value. String and number values are checked first and skipped when refused; the others are
 * stored as given. merge copies another object's members over this one, find looks one up, and
 * toJson serialises the members in the container's iteration order.
 */
#include "analytics/sdk/ObjectNode.h"

#include "analytics/sdk/Validation.h"

namespace qx_analytics::utils {

void ObjectNode::setString(const std::string& key, const std::string& value) {
    // A refused value leaves the key as it was: absent, or holding its previous value.
    if (CheckStringValue(key, value))
        setValue(key, ValueNode::String(value));
}

void ObjectNode::setString(const std::string& key, const char* value) {
    // A null pointer is stored as an empty string, which still goes through the string check.
    setString(key, std::string(value ? value : ""));
}

void ObjectNode::setNumber(const std::string& key, double value) {
    if (CheckNumberValue(key, value))
        setValue(key, ValueNode::Number(value));
}

// Integers, booleans, times, lists and objects take no value check; only the key is checked later,
// by whoever builds a record from them.
void ObjectNode::setInt(const std::string& key, int64_t value) {
    setValue(key, ValueNode::Int(value));
}

void ObjectNode::setBool(const std::string& key, bool value) {
    setValue(key, ValueNode::Bool(value));
}

void ObjectNode::setDateTime(const std::string& key, int64_t seconds, int milliseconds) {
    setValue(key, ValueNode::Time({seconds, milliseconds}));
}

void ObjectNode::setList(const std::string& key, std::vector<std::string> value) {
    setValue(key, ValueNode::List(std::move(value)));
}

void ObjectNode::setObject(const std::string& key, const ObjectNode& value) {
    setValue(key, ValueNode::Object(value));
}

void ObjectNode::setValue(const std::string& key, ValueNode value) {
    m_Members.insert_or_assign(key, std::move(value));
}

void ObjectNode::merge(const ObjectNode& other) {
    // On a key both objects have, the other object's value wins.
    for (const auto& [key, value] : other.m_Members)
        m_Members.insert_or_assign(key, value);
}

const ValueNode* ObjectNode::find(const std::string& key) const {
    auto found = m_Members.find(key);
    // The pointer refers into this object's own members.
    return found == m_Members.end() ? nullptr : &found->second;
}

std::string ObjectNode::toJson() const {
    std::string out;
    appendJson(out);
    return out;
}

void ObjectNode::appendJson(std::string& out) const {
    // An object with no members is written as {}.
    out += '{';
    bool first = true;
    for (const auto& [key, value] : m_Members) {
        if (!first)
            out += ',';
        first = false;
        // Keys passed the name rule (or are the SDK's own), so they need no escaping.
        out += '"';
        out += key;
        out += "\":";
        value.appendJson(out);
    }
    out += '}';
}

} // namespace qx_analytics::utils
