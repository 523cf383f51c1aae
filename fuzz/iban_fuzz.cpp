// The IBAN checks on arbitrary bytes: no crash, the checks agree with each
// other, and MOD 97-10 agrees with a digit-by-digit long division.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <re2/re2.h>

#include "library/catalog.h"
#include "validator/iban.h"
#include "validator/iban_form.h"
#include "validator/identifiers.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The patterns that the loops of iban_form.h spell out.
const RE2& vovizaznPattern() {
  static const RE2 re("^GE[0-9]{2}[A-Z]{2}[0-9]{16}$");
  return re;
}
const RE2& shapePattern() {
  static const RE2 re("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$");
  return re;
}

// The remainder of the rearranged IBAN, one decimal digit at a time; -1 for
// a character outside digits and capitals.
int referenceMod97(std::string_view s) {
  if (s.size() < 4) return -1;
  const std::string rearranged = std::string(s.substr(4)) + std::string(s.substr(0, 4));
  std::string digits;
  for (char c : rearranged) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c >= 'A' && c <= 'Z') {
      digits += std::to_string(c - 'A' + 10);
    } else {
      return -1;
    }
  }
  int r = 0;
  for (char d : digits) r = (r * 10 + (d - '0')) % 97;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  using namespace vel::validator;

  check(isVovizaznIBANForm(in) == RE2::FullMatch(in, vovizaznPattern()));
  check(hasIBANShape(in) == RE2::FullMatch(in, shapePattern()));
  if (size >= 2) {
    auto spec = vel::library::Get().IBANByCountry.find(std::string(in.substr(0, 2)));
    if (spec != vel::library::Get().IBANByCountry.end()) {
      check(spec->second->MatchesPattern(in) == RE2::FullMatch(in, *spec->second->CompiledPattern()));
    }
  }

  const int want = referenceMod97(in);
  const vel::Status mod = checkISO7064Mod97(in);
  if (want >= 0) {
    check(mod.ok() == (want == 1));
    if (want != 1) {
      check(mod.message() == "ISO 7064 MOD-97 checksum failed (remainder = " + std::to_string(want) + ", expected 1)");
    }
  }

  const auto vovizazn = ValidateVovizaznIBAN(in);
  const vel::Status any = ValidateAnyIBAN(in);
  if (vovizazn.ok()) check(any.ok());
  if (any.ok()) check(ClassifyAccountFormat(in).IsIBAN);

  if (auto repaired = RepairIBANCheckDigits(in)) {
    check(checkISO7064Mod97(*repaired).ok());
    check(RepairIBANCheckDigits(*repaired) == repaired);
  }
  ValidateBIC(in);
  ValidateVovizaznTaxID(in);
  ValidateTreasuryCode(in);
  return 0;
}
