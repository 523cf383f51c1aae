// The Windows side of system_traits.h.
#pragma once

#include <windows.h>

#include <string>

namespace vel::testing {

// The C library's abort() ends the process with status 3.
inline constexpr const char* kAbortedChildAnswer = "child exited with status 3";
inline constexpr bool kReasonsAreLinuxTexts = false;
// A file being replaced by another (MoveFileExW) refuses to open for a
// moment (Windows refuses the open while the replacement is under way).
inline constexpr bool kReplacedFilesStayOpenable = false;
inline constexpr bool kFilesHaveModeBits = false;

// Wine accepts a job object's memory limit but does not hold a process to
// it; Windows does.
inline std::string JobMemoryLimitUnenforced() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  return wine ? "Wine does not enforce a job object's memory limit" : "";
}

}  // namespace vel::testing
