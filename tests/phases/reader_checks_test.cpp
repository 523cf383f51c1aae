// Replays the seeds of the reader fuzz targets and every input they once
// failed on (tests/fixtures/fuzz/<target>/) through the readers' contracts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/reader_checks.h"

namespace vel::testing {
namespace {

TEST(ReaderChecks, SeedsAndKeptFuzzInputsKeepEveryContract) {
  const std::filesystem::path root(VEL_SOURCE_DIR);
  size_t replayed = 0;
  for (const auto& [name, check] : ReaderChecks()) {
    for (const auto& dir : {root / "fuzz/corpus" / name, root / "tests/fixtures/fuzz" / name}) {
      if (!std::filesystem::is_directory(dir)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(check(bytes.str()), "") << name << ": " << entry.path().filename();
        ++replayed;
      }
    }
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace vel::testing
