// The environment calls of the tests on POSIX (included by
// process_environment.h).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vel::testing {

inline void SetVariable(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}
inline void UnsetVariable(const std::string& name) { ::unsetenv(name.c_str()); }
inline long CurrentProcessID() { return static_cast<long>(::getpid()); }

}  // namespace vel::testing
