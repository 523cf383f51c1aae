// This process's environment variables and id as the tests change and read
// them, in UTF-8. Setting or removing a variable reaches what the program
// reads (support::EnvironmentValue) and the processes it starts.
//
//   SetVariable(name, value)   UnsetVariable(name)   CurrentProcessID()
#pragma once

#ifdef _WIN32
#include "testing/process_environment_windows.h"
#else
#include "testing/process_environment_posix.h"
#endif
