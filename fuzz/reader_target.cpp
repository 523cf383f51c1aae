// One libFuzzer target per reader of outside input, all from this file: the
// build defines VEL_FUZZ_READER as the name of the reader's check in
// testing/reader_checks.h (qr_payload, docx, pdf, ...); see fuzz/CMakeLists.txt. A broken contract
// traps, so the fuzzer keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "testing/reader_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto& check = vel::testing::ReaderChecks().at(VEL_FUZZ_READER);
  const std::string problem = check(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) __builtin_trap();
  return 0;
}
