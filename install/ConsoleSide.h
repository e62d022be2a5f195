#pragma once

#include "download/Downloader.h"

#include <cstdint>
#include <string>
#include <string_view>

// What both sides of the console protocol (the package's, the uninstaller's) share: the owner's
// callback, which their runners report through as well; the code page the program's output is written
// in; and the three keys both tables hold, "Progress=", "State=" and "Error=", which differ only in
// the events they give.
class ConsoleSide {
public:
    // The events of the keys both tables hold.
    struct SharedEvents {
        int32_t progress;           // "Progress=", with its number
        int32_t success;            // "State=Success"
        int32_t failure;            // "State=Fail" and "Error="
        const wchar_t* failedState; // the text of "State=Fail"
        double errorValue;          // the value of "Error=", whose text is the line's
    };

    // Handles the lines of one decoded text and returns ConsoleProtocol::kGoOn, or the result of the
    // last final line ("State=" or "Error="): kSucceeded or kFailed.
    virtual int Parse(const std::wstring& text) = 0;
    // Decodes one line of the program's output with the current code page and parses it.
    int ParseLine(const std::string& bytes);

    // 0 (the system code page) until an "Encode=" line changes it; kept from one run to the next.
    int32_t CodePage() const { return m_CodePage; }

    // Hands one event to the owner.
    void Report(int32_t code, double value, const std::wstring& text = {}) const;

protected:
    ConsoleSide(ReportCallback callback, SharedEvents events);
    ~ConsoleSide() = default;

    int onProgress(std::wstring_view value);
    int onState(std::wstring_view value);
    int onError(std::wstring_view value);

    int32_t m_CodePage = 0;

private:
    ReportCallback m_Callback;
    SharedEvents m_Events;
};
