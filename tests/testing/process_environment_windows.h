// The environment calls of the tests on Windows (included by
// process_environment.h): the values go to the process's UTF-16
// environment, which the program reads and its children inherit, and to the
// C library's copy, which the libraries read with getenv.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "system/wide_text.h"

namespace vel::testing {

// The C library drops a variable set to "", so an empty value is kept in
// the system's environment alone (where it is set, and empty).
inline void SetVariable(const std::string& name, const std::string& value) {
  const std::wstring wide_name = sys::WideFromUTF8(name);
  const std::wstring wide_value = sys::WideFromUTF8(value);
  _wputenv_s(wide_name.c_str(), wide_value.c_str());
  SetEnvironmentVariableW(wide_name.c_str(), wide_value.c_str());
}
inline void UnsetVariable(const std::string& name) {
  const std::wstring wide_name = sys::WideFromUTF8(name);
  _wputenv_s(wide_name.c_str(), L"");
  SetEnvironmentVariableW(wide_name.c_str(), nullptr);
}
inline long CurrentProcessID() { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace vel::testing
