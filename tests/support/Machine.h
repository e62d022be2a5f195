#pragma once

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The system's part of a user's machine for one test, made under `root`: where the installer finds
// the user's folders, and a registry without the product's key. Linux points the user's folders and
// registry into `root`; Windows points the folders the environment names there and clears the
// product's key of the test prefix's user before and after.
class MachineFolders {
public:
    explicit MachineFolders(const std::filesystem::path& root);
    ~MachineFolders();
    MachineFolders(const MachineFolders&) = delete;
    MachineFolders& operator=(const MachineFolders&) = delete;

private:
    ScopedEnvironment m_Environment;
};

// A program running under `name` for the life of this object (a copy of a system program that waits),
// as the product or the uninstaller's copy would run beside the installer.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& name);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The process was seen running under its name.
    bool found() const { return m_Found; }
    // Ends it now (the destructor does otherwise).
    void stop();

private:
    TestSupport::TempDir m_Dir;
    std::wstring m_Name;
    uint32_t m_Process = 0;
    bool m_Found = false;
};

// Copies a system program that waits to `program` and starts it; its process id, 0 when it did not
// start. (Each system's own; RunningProgram runs it.)
uint32_t StartWaitingCopy(const std::filesystem::path& program);

// The process running the executable at `path`; 0 when none does.
uint32_t RunningFrom(const std::filesystem::path& path);
// Ends the process (asks it to, on Linux) and waits until it runs no more, so that a search by name
// right after no longer finds it; a process that still runs fails the test.
void EndProcess(uint32_t process);

// This machine's administrator facts as the system states them by roads other than the installer's:
// whether the account of the user at the console is an administrator's, and whether this process runs
// with administrator rights. (Each system's own.)
struct MachineAdminFacts {
    bool consoleUserIsAdministrator;
    bool elevated;
};
MachineAdminFacts ThisMachinesAdminFacts();

// How the sample programs' "crash" scenario ends on this system: the exit value the installer reports
// and the name it gives the cause.
struct SampleCrash {
    double value;
    std::wstring name;
};
extern const SampleCrash kSampleCrash;

// The separator the system's packages join a folder and a file's name with in what they report.
extern const wchar_t kPackageJoinSeparator;

// The installed file at `path` can be started as a program.
bool Runnable(const std::filesystem::path& path);

// Lets every user of the machine write `path` (its mode on Linux, its access list on Windows).
void OpenToEveryone(const std::filesystem::path& path);
