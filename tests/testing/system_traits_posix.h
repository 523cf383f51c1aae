// The POSIX side of system_traits.h.
#pragma once

#include <string>

namespace vel::testing {

// abort() raises SIGABRT, signal 6, so the child ends by a signal here and has no exit status to
// report.
inline constexpr const char* kAbortedChildAnswer = "child ended by signal 6";
inline constexpr bool kReasonsAreLinuxTexts = true;
inline constexpr bool kReplacedFilesStayOpenable = true;
inline constexpr bool kFilesHaveModeBits = true;
inline std::string JobMemoryLimitUnenforced() { return ""; }

}  // namespace vel::testing
