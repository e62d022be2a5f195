#pragma once

// Conditions that only a bug in our own code can break: a call on the wrong thread, a table indexed
// past its end, a count that went below zero. Input from files, servers, skins and packages never
// comes here; it keeps its tolerant handling where it is read.
namespace Utils {

// Writes the condition and its place to standard error and ends the process (a crash, as reported by
// the crash handler).
[[noreturn]] void InvariantBroken(const char* condition, const char* file, int line);

} // namespace Utils

// Checked in every build, Release too: the Windows tests run Release, and going on would only hide the bug.
#define UTILS_INVARIANT(condition)                                                                           \
    ((condition) ? static_cast<void>(0) : ::Utils::InvariantBroken(#condition, __FILE__, __LINE__))
