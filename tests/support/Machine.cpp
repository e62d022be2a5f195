/*
 * Keeps a waiting program copy running under a name: started and looked up by name when built,
 * then ended once by stop or the destructor.
 */
#include "tests/support/Machine.h"

#include "utils/ProcessFinder.h"

RunningProgram::RunningProgram(const std::string& name) : m_Name(std::filesystem::path(name).wstring()) {
    m_Process = StartWaitingCopy(m_Dir.path() / name);
    m_Found = m_Process != 0 && TestSupport::WaitUntil([&] { return Utils::FindProcessByName(m_Name) != 0; });
}

RunningProgram::~RunningProgram() {
    stop();
}

void RunningProgram::stop() {
    if (m_Process == 0)
        return;
    EndProcess(m_Process);
    m_Process = 0;
}
