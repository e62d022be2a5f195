#pragma once

namespace Platform {

// Makes standard output and error reach what the program was started from, before a program
// without a window writes its lines there: the redirected output it was given, else the console it
// was started in. Needed on Windows, where the installer is a windowed program and gets no console
// of its own.
void ConnectStandardOutput();

} // namespace Platform
