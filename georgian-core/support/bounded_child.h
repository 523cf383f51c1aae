// Work on hostile input that a library cannot be told to stop (a PDF
// renderer deep in a crafted file) runs in a forked child process with hard
// limits: CPU seconds, address space, a wall-clock deadline after which the
// parent kills it, and a cap on the bytes it may hand back. Whatever the
// child does (loop, exhaust memory, crash), the caller gets an answer within
// the deadline and its own process is untouched.
//
// The child is a fork of the calling thread only, so the work must touch no
// lock that another thread of the parent may hold: give it its own objects
// and libraries that the parent never calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "support/result.h"

namespace vel::support {

struct ChildLimits {
  std::chrono::milliseconds WallClock{5000};
  int CPUSeconds = 5;
  // Address space the work may map beyond what the process had mapped when
  // the child started. Not applied in sanitizer builds, whose shadow memory
  // needs a vast address space.
  size_t AddressSpaceBytes = size_t{1} << 30;
  size_t OutputBytes = size_t{4} << 20;
};

// The bytes `work` returned in the child. Errors: the work's own error;
// "timed out"; "output over the limit"; "child ended by signal N" or "child
// exited with status N"; a failure to start the child.
Result<std::string> RunInBoundedChild(const std::function<Result<std::string>()>& work, const ChildLimits& limits);

}  // namespace vel::support
