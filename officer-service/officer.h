// The officer-side service as a process: reads its options and settings,
// opens the book in its data folder and serves on the loopback interface.
#pragma once

#include <string>
#include <vector>

namespace vel::officer {

// Runs the service with the arguments after the program name; returns the
// process exit code (0 help, 1 cannot serve, 2 bad options or settings).
int RunOfficer(const std::vector<std::string>& args);

}  // namespace vel::officer
