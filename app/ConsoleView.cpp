#include "app/ConsoleView.h"

#include "install/InstallSession.h"
#include "install/InstallTexts.h"
#include "platform/StandardOutput.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cstdio>

namespace {

// One record per line, its fields split by tabs: line breaks and tabs inside a text are written as
// \r, \n and \t, and a backslash as \\, so that every text reads back exactly.
std::string lineText(const std::wstring& text) {
    std::string out;
    for (char c : Platform::ToUtf8(text)) {
        switch (c) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The shortest text that reads back as the same double: an HRESULT or a delay as its whole number.
std::string numberText(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

void ConsoleView::ShowEvent(int32_t code, double value, const std::wstring& text) {
    printLine(std::to_string(code) + "\t" + numberText(value) + "\t" + lineText(text));
}

void ConsoleView::ShowProgress(int percent, const std::wstring& text) {
    printLine("PROGRESS\t" + std::to_string(percent) + "\t" + lineText(text));
}

void ConsoleView::ShowMessage(MessageBox, const std::wstring& caption, const std::wstring& text) {
    printLine("MESSAGE\t" + lineText(caption) + "\t" + lineText(text));
}

InstallView::DownloadFailedAnswer ConsoleView::AskAfterDownloadFailure(const std::wstring& cause) {
    ShowMessage(MessageBox::Info, kCaptionTip, cause.empty() ? kTextDownloadFailed : cause);
    return DownloadFailedAnswer::Closed;
}

void ConsoleView::AttemptEnded(bool succeeded) {
    finish(succeeded ? kExitSuccess : kExitFailure);
}

void ConsoleView::Close() {
    finish(kExitFailure);
}

void ConsoleView::finish(int exitCode) {
    if (m_Finished)
        return;
    m_Finished = true;
    m_Loop.Quit(exitCode);
}

int RunSilentInstall() {
    Platform::ConnectStandardOutput();
    EventLoop loop;
    ConsoleView view(loop);
    CInstallSession session(view, [&loop](std::function<void()> work) { loop.Post(std::move(work)); });
    session.Init();
    // Without an earlier installation to act on, do what the default install button does.
    if (!view.Finished() && !session.InstallStarted())
        session.InstallDefault();
    return loop.Run();
}
