#include "support/bounded_child.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace vel::support {
namespace {

using ::testing::StartsWith;

TEST(RunInBoundedChild, AnswersWhateverTheWorkDoes) {
  ChildLimits limits;
  limits.WallClock = std::chrono::milliseconds(1500);
  limits.OutputBytes = 1000;
  struct Case {
    const char* what;
    std::function<Result<std::string>()> work;
    const char* want;  // the text, or the error's start after "error: "
  };
  const Case cases[] = {
      {"text", [] { return Result<std::string>(std::string("the work's text")); }, "the work's text"},
      {"its own error", [] { return Result<std::string>(Error{"nothing here"}); }, "error: nothing here"},
      {"exception", []() -> Result<std::string> { throw std::runtime_error("thrown"); }, "error: thrown"},
      {"endless loop", []() -> Result<std::string> {
         for (volatile unsigned spin = 0;; spin = spin + 1u) {  // wraps, never overflows
         }
       },
       "error: timed out"},
      {"too much output", [] { return Result<std::string>(std::string(5000, 'x')); }, "error: output over the limit"},
      {"crash", []() -> Result<std::string> { std::abort(); }, "error: child ended by signal 6"},
      {"early exit", []() -> Result<std::string> { std::_Exit(3); }, "error: child exited with status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::string> r = RunInBoundedChild(c.work, limits);
    EXPECT_THAT(r.ok() ? *r : "error: " + r.message(), StartsWith(c.want));
  }
}

// A server's thread stacks and allocator arenas reserve far more address
// space than the work's allowance; the allowance comes on top of them.
TEST(RunInBoundedChild, AllowanceCountsFromWhatTheParentHasMapped) {
  ChildLimits limits;
  limits.AddressSpaceBytes = size_t{64} << 20;
  const size_t reserved = size_t{2} << 30;
  void* parent_reservation = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(parent_reservation, MAP_FAILED);
  Result<std::string> small = RunInBoundedChild(
      [] {
        std::vector<char> block(size_t{16} << 20, 'x');
        return Result<std::string>(std::string(1, block.back()));
      },
      limits);
  Result<std::string> huge = RunInBoundedChild(
      [] {
        std::vector<char> block(size_t{256} << 20, 'x');
        return Result<std::string>(std::string(1, block.back()));
      },
      limits);
  munmap(parent_reservation, reserved);
  ASSERT_TRUE(small.ok()) << small.message();
  EXPECT_EQ(*small, "x");
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_FALSE(huge.ok());
#endif
}

}  // namespace
}  // namespace vel::support
