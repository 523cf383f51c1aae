// Writes the eleven sample payments as the page posts them to
// /api/ge/process, one <code>.json file each, for the load scripts.
//   vel-sample-payments DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "fixtures/sample_payments.h"
#include "support/json.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vel-sample-payments DIR\n");
    return 2;
  }
  for (const char* code : vel::fixtures::kSamplePaymentCodes) {
    std::ofstream out(std::string(argv[1]) + "/" + code + ".json", std::ios::binary);
    out << vel::json::Marshal(*vel::fixtures::SamplePayment(code));
    if (!out) return 1;
  }
  return 0;
}
