/*
 * Parses the collector's command line. ToolCommon::ReadValueOptions walks the arguments and hands
 * each recognised option and its value to the read lambda. The lambda stores the value in Options
 * or returns an error message. Afterwards --out must have been given a non-empty value unless help
 * was requested.
 */
#include "tools/analytics-collector/Options.h"

#include "tools/common/CommandLine.h"

#include <string_view>

namespace AnalyticsCollector {

const char* const kUsage =
    "usage: analytics-collector --out FILE [--port N] [--answer ok|fail|empty|stall|alternate|slow|huge]\n"
    "                           [--records any|strict]\n"
    "  Accepts analytics batches posted to 127.0.0.1 and prints \"PORT <n>\" once listening.\n"
    "  Every record of an accepted batch is appended to FILE as one JSON line.\n"
    "  --out FILE     where the records go (appended)\n"
    "  --port N       port to listen on; 0 (the default) takes any free port\n"
    "  --answer MODE  ok: 200 and the records are kept (default); fail: 500; empty: 204;\n"
    "                 stall: no answer until the collector stops; alternate: 500, 200, 500, ...;\n"
    "                 slow: 200 after 3.5 seconds, the records kept as with ok;\n"
    "                 huge: 200 with an 8 MiB answer, the records kept as with ok\n"
    "  --records any  every JSON object is taken as a record (default); strict: a batch holding an\n"
    "                 element without a string type and distinct_id, an integer _track_id and time\n"
    "                 and an object properties is refused with 400\n"
    "  Control: POST /_control/answer?set=MODE, GET /_control/requests (one line per post:\n"
    "  status, records, target, user agent, content type; tab-separated), POST /_control/reset.\n";

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool hasOut = false;
    // Returns an empty string when the value was taken, otherwise the error message. A repeated
    // option simply overwrites the earlier value.
    auto read = [&](std::string_view option, std::string_view value) -> std::string {
        if (option == "--out") {
            options.out = value;
            // An empty --out value leaves the requirement unmet; a later non-empty --out meets it,
            // and a later empty one unsets it again.
            hasOut = !value.empty();
        } else if (option == "--port") {
            if (!ToolCommon::ParsePort(value, options.port))
                return "invalid port '" + std::string(value) + "'";
        } else if (option == "--records") {
            if (value != "any" && value != "strict")
                return "unknown records rule '" + std::string(value) + "'";
            options.strictRecords = value == "strict";
        } else {
            // Any option not matched above is taken as an answer mode and parsed with ParseAnswer.
            auto answer = ParseAnswer(value);
            if (!answer)
                return "unknown answer '" + std::string(value) + "'";
            options.answer = *answer;
        }
        return {};
    };
    if (!ToolCommon::ReadValueOptions(argc, argv, {"--out", "--port", "--answer", "--records"}, read,
                                      options.help, error))
        return false;
    // Help lifts the --out requirement, so the usage can be printed without one.
    if (!hasOut && !options.help) {
        error = "--out is required";
        return false;
    }
    return true;
}

} // namespace AnalyticsCollector
