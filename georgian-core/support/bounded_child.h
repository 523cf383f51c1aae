// Work on hostile input that a library cannot be told to stop (a PDF
// renderer deep in a crafted file) runs in a child process with hard
// limits: CPU seconds, memory, a wall-clock deadline after which the parent
// kills it, and a cap on the bytes it may hand back. Whatever the child does
// (loop, exhaust memory, crash), the caller gets an answer within the
// deadline and its own process is untouched.
//
// The work is a named task, registered once with ChildTask, taking bytes
// and answering bytes: a child may be a fork of the caller (Linux) or the
// same program started again (Windows, which cannot fork), where only a
// name and bytes can cross. How the child is made lives outside the core
// (system/bounded_child_*.cpp).
//
// A forked child is a copy of the calling thread only, so a task must touch
// no lock that another thread of the parent may hold: it uses its own
// objects and libraries that the parent never calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::support {

struct ChildLimits {
  std::chrono::milliseconds WallClock{5000};
  int CPUSeconds = 5;
  // Memory the work may take beyond what the process held when the child
  // started. Not applied in sanitizer builds, whose shadow memory needs a
  // vast address space.
  size_t AddressSpaceBytes = size_t{1} << 30;
  size_t OutputBytes = size_t{4} << 20;
};

using ChildWork = Result<std::string> (*)(std::string_view input);

// Registers `work` under `name` while the program starts (a namespace-scope
// ChildTask object in the file that defines the work).
class ChildTask {
 public:
  ChildTask(const char* name, ChildWork work);
};

// The registered work of that name, or null.
ChildWork FindChildTask(std::string_view name);

// The bytes the task answered for `input` in the child. Errors: the task's
// own error; "timed out"; "output over the limit"; "child ended by signal N"
// or "child exited with status N"; "unknown child task NAME"; a failure to
// start the child.
Result<std::string> RunInBoundedChild(const char* task, std::string_view input, const ChildLimits& limits);

// The child's side, first thing in the program's entry point: when this
// process was started as a bounded child (Windows only; a forked child never
// returns here), serves its task on the standard streams and gives the exit
// code; otherwise nullopt. `args` are those after the program name.
std::optional<int> ServeAsBoundedChild(const std::vector<std::string>& args);

// What the task answers, as the child sends it to the parent, and back.
std::string EncodeChildAnswer(const Result<std::string>& answer);
Result<std::string> DecodeChildAnswer(const std::string& sent);
// Runs the task, turning an exception into an error answer.
Result<std::string> RunChildWork(ChildWork work, std::string_view input);

}  // namespace vel::support
