#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// What the sample programs need from the system they run on.

// The program's arguments after its name, in UTF-8. A switch that ends the command line and takes its
// rest, blanks and all ("/D=" of the package, "_?=" of the uninstaller), is one argument, the last.
std::vector<std::string> ProgramArguments(int argc, char** argv, const std::string& trailingPrefix);

// A path given in UTF-8, and a path in UTF-8 for the console.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8Path(const std::filesystem::path& path);

// The separator the system's own packages join paths with: what they report is the install folder
// as they were given it, this separator, and the file's name.
extern const char kJoinSeparator;

// The running program's file.
std::filesystem::path OwnExecutable();

// Writes bytes to standard output at once, in one piece where the system allows.
void WriteOutput(const char* data, size_t size);

// `utf8` in code page 936; unchanged when it cannot be converted.
std::string ToCodePage936(const std::string& utf8);

// A deliberate crash, the kind a broken package has, without a dump left behind.
[[noreturn]] void CrashHard();

// Blocks until the program is told to stop; the product's whole life.
void WaitUntilStopped();
