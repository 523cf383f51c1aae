// The process around the terminal, as each system starts it: the arguments
// it was given and the set-up done before anything else runs.
// process_linux.cpp / process_windows.cpp.
#pragma once

#include <string>
#include <vector>

namespace vel::platform {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Readies the process before the terminal starts. Linux: the allocator's
// settings. Windows: standard output and error for a program that has no
// console of its own, and a clean stop on Ctrl+C or when its console closes.
void PrepareProcess();

}  // namespace vel::platform
