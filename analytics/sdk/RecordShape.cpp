/*
 * Checks, with a strict JSON parser, that a text has the shape of an analytics record.
 */
#include "analytics/sdk/RecordShape.h"

#include <json/json.h>

#include <memory>

namespace qx_analytics {

bool IsRecord(std::string_view text) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value record;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &record, &errors) || !record.isObject())
        return false;
    // A missing member reads as null and fails its check.
    return record["type"].isString() && record["distinct_id"].isString() && record["time"].isIntegral() &&
           record["properties"].isObject();
}

} // namespace qx_analytics
