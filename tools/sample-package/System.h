#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// What the sample programs need from the system they run on.

// The value of a switch that ends the command line and takes its rest, blanks and all ("/D=" of the
// package, "_?=" of the uninstaller), when the last argument is that switch; empty otherwise.
std::string TrailingSwitch(int argc, char** argv, const std::string& prefix);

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
