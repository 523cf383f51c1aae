#include <windows.h>

#include "support/environment.h"
#include "system/wide_text.h"

namespace vel::support {

// Read from the process's UTF-16 environment: the C library's narrow copy
// holds the values in the ANSI code page, which cannot spell a Vovizazn name.
std::optional<std::string> EnvironmentValue(const char* name) {
  const std::wstring wide_name = sys::WideFromUTF8(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < value.size()) {
      value.resize(n);
      return sys::UTF8FromWide(value);
    }
    value.resize(n);  // n counts the closing zero when the buffer was short
  }
}

}  // namespace vel::support
