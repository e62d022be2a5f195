#pragma once

#include <cstdint>
#include <string>

namespace Utils {

// The id of a running process whose executable file name (the base name of its executable, as in
// "setup.exe" or "Tovaclip") equals `exeFileName` exactly, case included; 0 when there is none.
// Only processes of this user count: on Linux those whose real user id is the installer's effective
// one, on Windows those whose token names this account; another user's program of the same name is
// none of the installer's business. Not considered either: on Linux processes whose executable
// cannot be read (kernel threads), on Windows the system's idle process.
uint32_t FindProcessByName(const std::wstring& exeFileName);

} // namespace Utils
