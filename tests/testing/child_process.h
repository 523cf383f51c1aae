// A program started by a test as a process of its own, with environment
// changes of the test's choosing and its output going to files. It is
// killed when the object goes unless it ended before.
//
//   ChildProcess(argv, env_changes, stdout_path, stderr_path)
//   started()            false when the program could not be started
//   Running()            true while it has not ended
//   WaitExit(within)     its exit code once ended within the time, else nullopt
//   Kill()               ends it at once
//
// ToolUnavailable(name) says why a program the tests run by its name (an
// external tool) cannot be run here, "" when it can.
#pragma once

#ifdef _WIN32
#include "testing/child_process_windows.h"
#else
#include "testing/child_process_posix.h"
#endif
