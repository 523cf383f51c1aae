#include "support/bounded_child.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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
         for (volatile int spin = 0;; spin = spin + 1) {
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

}  // namespace
}  // namespace vel::support
