// A staging file that a crash, a full disk or another program may have cut or garbled: loaded by the
// record queue as the next run loads it, then written back at its close. Only records may come out of
// it, the written file must hold exactly the records the queue kept, and loading that file again must
// give the same records.

#include "analytics/sdk/RecordQueue.h"
#include "analytics/sdk/RecordShape.h"
#include "tests/fuzz/FuzzInput.h"

#include <fstream>
#include <sstream>

namespace {

// A collector that is never reached: every record stays queued.
class Unreachable : public qx_analytics::RecordSender {
public:
    qx_analytics::HttpResponse post(const std::string&, const std::string&,
                                    const qx_analytics::HttpHeaders&) override {
        return {};
    }
    const qx_analytics::HttpHeaders& headers() const override { return m_Headers; }

private:
    qx_analytics::HttpHeaders m_Headers;
};

// The records a queue takes from the staging file at `path`, which its close then rewrites.
std::vector<std::string> LoadAndClose(const std::string& path) {
    qx_analytics::RecordQueue queue(path, std::make_unique<Unreachable>());
    queue.flush(); // reads the staging file, then fails to post
    std::vector<std::string> records = queue.records();
    if (!queue.close())
        FuzzInput::Finding("the staging file could not be written back");
    return records;
}

std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.back() != '\r')
            FuzzInput::Finding("a written line does not end in CR LF");
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzInput::ScratchFolder() + "/staging.dat";
    FuzzInput::WriteFile(path, FuzzInput::Bytes(data, size));
    const std::vector<std::string> kept = LoadAndClose(path);
    for (const std::string& record : kept)
        if (!qx_analytics::IsRecord(record))
            FuzzInput::Finding("a line that is not a record was taken into the queue");
    if (FileLines(path) != kept)
        FuzzInput::Finding("the rewritten file does not hold the records the queue kept");
    if (LoadAndClose(path) != kept)
        FuzzInput::Finding("loading the rewritten file gave other records");
    return 0;
}
