/*
 * Decodes each output line with the current code page and handles the three shared keys. Each key
 * becomes a report through the owner's callback, and its result tells the reader whether the run
 * is over.
 */
#include "install/ConsoleSide.h"

#include "install/ConsoleProtocol.h"
#include "utils/TextConversion.h"

using namespace ConsoleProtocol;

ConsoleSide::ConsoleSide(ReportCallback callback, SharedEvents events)
    : m_Callback(std::move(callback)), m_Events(events) {}

int ConsoleSide::ParseLine(const std::string& bytes) {
    return Parse(Utils::ToWide(bytes, static_cast<unsigned>(m_CodePage)));
}

void ConsoleSide::Report(int32_t code, double value, const std::wstring& text) const {
    m_Callback(code, value, text.c_str());
}

int ConsoleSide::onProgress(std::wstring_view value) {
    Report(m_Events.progress, ScanDouble(value));
    return kGoOn;
}

int ConsoleSide::onState(std::wstring_view value) {
    // Trimmed, so "Success" followed by blanks or a carriage return still counts; any other state
    // lets reading go on.
    std::wstring state = Trim(ScanText(value));
    if (state == L"Success") {
        Report(m_Events.success, 0.0);
        return kSucceeded;
    }
    if (state == L"Fail") {
        Report(m_Events.failure, 0.0, m_Events.failedState);
        return kFailed;
    }
    return kGoOn;
}

int ConsoleSide::onError(std::wstring_view value) {
    Report(m_Events.failure, m_Events.errorValue, ScanText(value));
    return kFailed;
}
