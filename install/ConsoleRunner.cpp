/*
 * Runs a console-protocol program on a worker thread. Start waits for any earlier worker, stores
 * the call and starts the given body on a new worker. RunProgram, run on the worker, decodes each
 * output line through the side's parser. It reports, through the side, a run that could not start,
 * a plain exit or a crash, using the runner's end events.
 */
#include "install/ConsoleRunner.h"

#include "utils/DebugLog.h"

ConsoleRunner::ConsoleRunner(ConsoleSide& console, std::wstring workerName, ConsoleReading reading,
                             EndEvents events)
    : m_Console(console), m_WorkerName(std::move(workerName)), m_Reading(reading), m_EndEvents(events) {}

ConsoleRunner::~ConsoleRunner() {
    m_Worker.reset();
}

void ConsoleRunner::Start(Call call, std::function<uint32_t()> body) {
    // The earlier run reads the call until it ends.
    m_Worker.reset();
    m_Call = std::move(call);
    UTILS_LOG(L"%ls\r\n", m_Call.commandLine.c_str());
    auto worker = std::make_unique<Utils::Thread>(this, m_WorkerName,
                                                  [body = std::move(body)](void*) { return body(); });
    // When no thread can be made, the earlier worker has already been cleared, so nothing runs
    // afterwards.
    if (!worker->Valid())
        return;
    m_Worker = std::move(worker);
    m_Worker->Resume();
}

void ConsoleRunner::RunProgram() {
    ConsoleRunEnd end =
        RunWithConsole(m_Call.arguments.front(), m_Call.commandLine, m_Call.arguments, m_Reading,
                       [this](const std::string& line) { return m_Console.ParseLine(line); });
    switch (end.kind) {
    case ConsoleRunEnd::Kind::NotStarted:
        m_Console.Report(m_EndEvents.notStarted, 2.0);
        break;
    case ConsoleRunEnd::Kind::Exited:
        m_Console.Report(m_EndEvents.exited, 1.0);
        break;
    case ConsoleRunEnd::Kind::Crashed:
        m_Console.Report(m_EndEvents.crashed, end.exitCode, m_EndEvents.crashedText + end.signalName + L"）");
        break;
    // A final line has already reported the outcome through the side, so nothing more is said.
    case ConsoleRunEnd::Kind::FinalLine:
        break;
    }
}
