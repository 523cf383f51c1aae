// The process around the terminal, as each system starts it: the arguments
// it was given and the set-up done before anything else runs.
// process_linux.cpp / process_windows.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vel::platform {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Readies the process before the terminal starts. Linux: the allocator's
// settings. Windows: standard output and error for a program that has no
// console of its own, and a clean stop on Ctrl+C or when its console closes.
void PrepareProcess();

// Marks this process as a running copy of the terminal, so that the
// installer and the uninstaller find it and can ask it to close before they
// replace or remove its files. Windows: the named mutex
// "Local\VEL-TIRA-Terminal", held while the process lives, and the named
// manual-reset event "Local\VEL-TIRA-Terminal-Close", which the installer
// sets to ask every running copy to close. Linux: nothing (a package
// replaces files under a running program).
void MarkRunningCopy();

// What a close request does: by default the process ends at once, as Ctrl+C
// ends it; an open window handles it instead (closing itself) and passes an
// empty function when it has gone. The handler runs on a thread of its own.
void OnCloseRequest(std::function<void()> handler);

}  // namespace vel::platform
