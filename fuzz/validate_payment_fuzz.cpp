// Feeds payments to the validation engine (see fixtures/fuzz_payment_input.h
// for how bytes become a payment) and aborts when a validation breaks one of
// the engine's promises. Inputs it aborted on are kept under
// tests/fixtures/fuzz/validate_payment/ and replayed by the validator tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixtures/fuzz_payment_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  vel::domain::PaymentInstruction p =
      vel::fixtures::PaymentFromFuzzInput(std::string_view(reinterpret_cast<const char*>(bytes), size));
  if (const std::string fault = vel::fixtures::RevalidationFault(p); !fault.empty()) {
    std::fprintf(stderr, "%s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
