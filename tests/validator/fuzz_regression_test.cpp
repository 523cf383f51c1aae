// Replays the inputs the validation fuzzer once failed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/fuzz_payment_input.h"

namespace vel::validator {
namespace {

// Rebuilds a payment from the raw bytes of each stored file and expects revalidation to give an
// empty fault text, naming the file when it does not.
TEST(FuzzRegressions, EveryKeptInputNowValidatesCleanly) {
  const std::filesystem::path dir = std::filesystem::path(VEL_SOURCE_DIR) / "tests/fixtures/fuzz/validate_payment";
  size_t replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    domain::PaymentInstruction p = fixtures::PaymentFromFuzzInput(bytes.str());
    EXPECT_EQ(fixtures::RevalidationFault(p), "") << entry.path().filename();
    ++replayed;
  }
  // An empty directory would skip the loop and pass without checking anything.
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace vel::validator
