/*
 * Runs the collector as a child process and observes it two ways: over HTTP, where control
 * endpoints on its port change its answer and list the posts it received, and through the records
 * file it writes into the temporary directory. Every address is built from the port the child
 * process reports. ParseJson reads each record strictly and yields a null value for text that is
 * not JSON.
 */
#include "tests/analytics/CollectorProcess.h"

#include "tests/support/ControlRequest.h"

#include <memory>
#include <stdexcept>

// The records path comes from m_Dir, which is declared before m_Process so the directory exists
// when this initializer runs; answer and records go to the collector unchanged as flags.
CollectorProcess::CollectorProcess(const std::string& answer, const std::string& records)
    : m_Process("analytics-collector", {"--out", TestSupport::ToolPath(m_Dir.path() / "records.jsonl"),
                                        "--answer", answer, "--records", records}) {}

std::string CollectorProcess::url() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/collect?project=pc";
}

void CollectorProcess::setAnswer(const std::string& answer) {
    // The answer is query-encoded so a value with reserved characters stays one parameter; any
    // status but 200 throws.
    const std::string control = "http://127.0.0.1:" + std::to_string(port()) + "/_control/answer?set=";
    if (TestSupport::SendControl(control + TestSupport::QueryValue(answer), "").status != 200)
        throw std::runtime_error("analytics-collector refused the answer " + answer);
}

std::vector<std::string> CollectorProcess::requests() const {
    const auto answer =
        TestSupport::SendControl("http://127.0.0.1:" + std::to_string(port()) + "/_control/requests");
    if (answer.status != 200)
        throw std::runtime_error("analytics-collector did not list its requests");
    return TestSupport::SplitLines(answer.body);
}

std::vector<std::string> CollectorProcess::recordLines() const {
    return TestSupport::SplitLines(TestSupport::ReadFile(m_Dir.path() / "records.jsonl"));
}

std::vector<Json::Value> CollectorProcess::records() const {
    std::vector<Json::Value> values;
    // A line that fails to parse becomes a null value, not a skipped entry, so indexes still match
    // recordLines.
    for (const std::string& line : recordLines())
        values.push_back(ParseJson(line));
    return values;
}

bool CollectorProcess::waitForRecords(size_t count) const {
    // Polls the file through recordLines; a count above `count` also ends the wait.
    return TestSupport::WaitUntil([&] { return recordLines().size() >= count; });
}

Json::Value ParseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        return Json::Value();
    return value;
}
