/*
 * Decodes a posted analytics form body in fixed stages. DecodeBody picks the data_list and gzip
 * fields out of the ampersand-separated form, then runs PercentDecode, Base64Decode, Gunzip and
 * SplitRecords in turn. It stops at the first stage that returns nullopt and names that stage in
 * the batch's error. Each stage also stands alone and refuses malformed input rather than
 * repairing it. IsFileableRecord is a separate check that a caller may apply to each split record.
 */
#include "tools/analytics-collector/BodyDecoder.h"

#include <json/json.h>
#include <zlib.h>

#include <memory>

namespace AnalyticsCollector {
namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// PercentDecode treats as a malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Gives the position in the standard Base64 alphabet (A-Z 0-25, a-z 26-51, digits 52-61, '+' 62,
// '/' 63), or -1 otherwise; '=' is handled by the caller.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Strips JSON whitespace from both ends without copying; text that is all blanks becomes empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Each "%XY" becomes one byte, '+' becomes a space and everything else passes through, so
// "a%2Bb+c" gives "a+b c". A '%' without two hex digits after it fails the whole text.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' '; // a form's space: a '+' of Base64 must arrive as %2B
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: for a trailing "%4", i + 2 equals the size and
            // the text is refused.
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            // Skips the two hex digits; the loop's ++i then moves past the last of them.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Decodes strict, padded Base64. The length must be a multiple of four, each group of four
// characters carries 24 bits, and '=' may appear only in the last two places of the final group.
// Empty text decodes to an empty string.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        unsigned quad = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            int value;
            // After one '=', any later non-'=' character gets -1 and fails, so "QQ=A" is refused
            // while "QQ==" decodes.
            if (c == '=' && last && k >= 2) {
                ++padding;
                value = 0;
            } else {
                value = padding ? -1 : base64Value(c);
                if (value < 0)
                    return std::nullopt;
            }
            quad = quad << 6 | static_cast<unsigned>(value);
        }
        // Each group yields three bytes, less one for each padding character; "QQ==" has padding 2
        // and yields only its top byte, 'A'.
        out += static_cast<char>(quad >> 16 & 0xFF);
        if (padding < 2)
            out += static_cast<char>(quad >> 8 & 0xFF);
        if (padding < 1)
            out += static_cast<char>(quad & 0xFF);
    }
    return out;
}

std::optional<std::string> Gunzip(std::string_view data) {
    z_stream stream{};
    // Window bits 15 plus 16 make zlib expect a gzip header and trailer, so raw deflate or
    // zlib-wrapped data fails.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) // gzip wrapper only
        return std::nullopt;
    // Runs inflateEnd on every return after a successful init.
    std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int code;
    // Inflates into a fixed 16 KiB buffer and appends whatever each pass produced. Any code other
    // than Z_OK ends the loop, and only Z_STREAM_END is accepted after it.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    } while (code == Z_OK);
    // One whole stream and nothing after it.
    if (code != Z_STREAM_END || stream.avail_in != 0)
        return std::nullopt;
    return out;
}

// Checks with jsoncpp in strict mode that the text is an array holding only objects. It then
// rescans the raw text to cut out each element's bytes unchanged, so every record keeps its
// original spelling and key order.
std::optional<std::vector<std::string>> SplitRecords(std::string_view json) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value array;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &array, &errors) || !array.isArray())
        return std::nullopt;
    for (const Json::Value& element : array)
        if (!element.isObject())
            return std::nullopt;

    // The parse proved the text well-formed; cut it at the commas between top-level elements.
    std::string_view inner = trimmed(json);
    // Drops the outer brackets, relying on the parse having accepted the text as an array.
    inner = inner.substr(1, inner.size() - 2);
    std::vector<std::string> records;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    // Tracks string state and bracket depth so that only commas outside strings, at depth zero,
    // separate elements. A backslash inside a string skips the next character, so an escaped quote
    // does not end the string.
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            records.emplace_back(trimmed(inner.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The final element has no comma after it; for "[]" the remainder is empty and nothing is
    // added.
    if (std::string_view last = trimmed(inner.substr(start)); !last.empty())
        records.emplace_back(last);
    // Cross-checks the scan against the parse: both must count the same number of elements.
    if (records.size() != array.size())
        return std::nullopt;
    return records;
}

// Parses one record on its own and checks the types of its fields; other fields are allowed.
// {"type":"t","distinct_id":"d","_track_id":1,"time":2,"properties":{}} passes, while a "time" of
// 2.5 or a missing "properties" fails.
bool IsFileableRecord(std::string_view record) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(record.data(), record.data() + record.size(), &value, &errors) || !value.isObject())
        return false;
    return value["type"].isString() && value["distinct_id"].isString() && value["_track_id"].isInt64() &&
           value["time"].isInt64() && value["properties"].isObject();
}

DecodedBatch DecodeBody(std::string_view body) {
    DecodedBatch batch;
    std::optional<std::string_view> data;
    bool gzip = false;
    size_t start = 0;
    // The <= lets the field after the last '&' be examined even when it is empty; start then
    // passes the size and ends the loop. If data_list appears more than once, the last one counts.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view field = body.substr(start, end - start);
        if (field.starts_with("data_list="))
            data = field.substr(10);
        else if (field == "gzip=1")
            gzip = true;
        start = end + 1;
    }
    // Checks run in pipeline order, so the error names the first stage that failed. Fields are
    // matched before any percent-decoding, so "gzip=1" must appear literally.
    if (!data) {
        batch.error = "no data_list field";
        return batch;
    }
    if (!gzip) {
        batch.error = "no gzip=1 field";
        return batch;
    }
    auto base64 = PercentDecode(*data);
    if (!base64) {
        batch.error = "data_list is not percent-encoded";
        return batch;
    }
    auto compressed = Base64Decode(*base64);
    if (!compressed) {
        batch.error = "data_list is not Base64";
        return batch;
    }
    auto json = Gunzip(*compressed);
    if (!json) {
        batch.error = "data_list is not gzip";
        return batch;
    }
    auto records = SplitRecords(*json);
    if (!records) {
        batch.error = "data_list is not a JSON array of objects";
        return batch;
    }
    batch.records = std::move(*records);
    return batch;
}

} // namespace AnalyticsCollector
