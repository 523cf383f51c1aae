/*
 * Runs small registered tasks in child processes through RunInBoundedChild and checks the text or
 * error that comes back. Each task object ties a name to a function, and the tests pass only the
 * name, so a misspelt one shows up as the unknown-task error and not at compile time. The limits
 * are set per test: a short wall clock and small output for the ways a task can end, a large
 * output for binary input, and an address-space allowance for the memory tasks.
 */
#include "support/bounded_child.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "testing/address_space.h"
#include "testing/system_traits.h"

namespace vel::support {
namespace {

using ::testing::StartsWith;

// The tasks a test child may run, registered as the program starts (a
// child started anew finds them there too).
const ChildTask echoTask("test-echo", [](std::string_view input) { return Result<std::string>("echo: " + std::string(input)); });
const ChildTask errorTask("test-error", [](std::string_view) { return Result<std::string>(Error{"nothing here"}); });
const ChildTask throwTask("test-throw", [](std::string_view) -> Result<std::string> { throw std::runtime_error("thrown"); });
const ChildTask loopTask("test-loop", [](std::string_view) -> Result<std::string> {
  // Volatile accesses count as side effects, so the compiler may not assume that this endless loop
  // ends and drop it.
  for (volatile unsigned spin = 0;; spin = spin + 1u) {  // wraps, never overflows
  }
});
// Five times the 1000 bytes of OutputBytes that the first test allows.
const ChildTask chattyTask("test-chatty", [](std::string_view) { return Result<std::string>(std::string(5000, 'x')); });
const ChildTask abortTask("test-abort", [](std::string_view) -> Result<std::string> { std::abort(); });
// _Exit runs no destructors or exit handlers, so the task ends with a status and no returned
// answer.
const ChildTask exitTask("test-exit", [](std::string_view) -> Result<std::string> { std::_Exit(3); });
const ChildTask smallTask("test-16mib", [](std::string_view) {
  // Filling with 'x' writes to the whole block instead of only reserving it.
  std::vector<char> block(size_t{16} << 20, 'x');
  return Result<std::string>(std::string(1, block.back()));
});
const ChildTask hugeTask("test-256mib", [](std::string_view) {
  std::vector<char> block(size_t{256} << 20, 'x');
  return Result<std::string>(std::string(1, block.back()));
});

TEST(RunInBoundedChild, AnswersWhateverTheWorkDoes) {
  ChildLimits limits;
  // The loop case uses this up in full, and the other tasks must start and finish within it.
  limits.WallClock = std::chrono::milliseconds(1500);
  limits.OutputBytes = 1000;
  struct Case {
    const char* task;
    std::string want;  // the text, or the error's start after "error: "
  };
  const Case cases[] = {
      {"test-echo", "echo: the input \xE1\x83\x90"},
      {"test-error", "error: nothing here"},
      {"test-throw", "error: thrown"},
      {"test-loop", "error: timed out"},
      {"test-chatty", "error: output over the limit"},
      {"test-abort", std::string("error: ") + testing::kAbortedChildAnswer},
      {"test-exit", "error: child exited with status 3"},
      {"no-such-task", "error: unknown child task no-such-task"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Result<std::string> r = RunInBoundedChild(c.task, "the input \xE1\x83\x90", limits);
    // Text and error are folded into one string, and only its start is compared, so an error may
    // carry further detail.
    EXPECT_THAT(r.ok() ? *r : "error: " + r.message(), StartsWith(c.want));
  }
}

// The input crosses whole, whatever its size and bytes.
TEST(RunInBoundedChild, TakesLargeBinaryInput) {
  std::string input(size_t{3} << 20, '\0');
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7);
  ChildLimits limits;
  limits.OutputBytes = input.size() + 16;
  Result<std::string> r = RunInBoundedChild("test-echo", input, limits);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(*r == "echo: " + input);
}

// A server's thread stacks and allocator arenas reserve far more address
// space than the work's allowance; the allowance comes on top of them.
TEST(RunInBoundedChild, AllowanceCountsFromWhatTheParentHasMapped) {
  ChildLimits limits;
  limits.AddressSpaceBytes = size_t{64} << 20;
  const size_t reserved = size_t{2} << 30;
  void* parent_reservation = testing::ReserveAddressSpace(reserved);
  ASSERT_NE(parent_reservation, nullptr);
  Result<std::string> small = RunInBoundedChild("test-16mib", "", limits);
  Result<std::string> huge = RunInBoundedChild("test-256mib", "", limits);
  // Released before the first assertion on the results, because a failed ASSERT returns from the
  // test at once.
  testing::ReleaseAddressSpace(parent_reservation, reserved);
  ASSERT_TRUE(small.ok()) << small.message();
  EXPECT_EQ(*small, "x");
  if (const std::string why = testing::JobMemoryLimitUnenforced(); !why.empty()) GTEST_SKIP() << why;
#if !defined(__SANITIZE_ADDRESS__)
  // 256 MiB is four times the 64 MiB allowance, while the 16 MiB task fits.
  EXPECT_FALSE(huge.ok());
#endif
}

}  // namespace
}  // namespace vel::support
