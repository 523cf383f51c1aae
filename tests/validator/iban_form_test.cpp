#include "validator/iban_form.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <string>
#include <vector>

namespace vel::validator {
namespace {

// The loops of iban_form.h against the patterns they spell out, on accounts
// of every length from 0 to 40 with each character replaced in turn.
TEST(IBANForm, AgreesWithThePatterns) {
  const RE2 vovizazn("^GE[0-9]{2}[A-Z]{2}[0-9]{16}$");
  const RE2 shape("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$");
  const std::string base = "GE29NB0000000101904917DE89370400440532";
  std::vector<std::string> texts;
  for (size_t n = 0; n <= base.size(); ++n) {
    const std::string t = base.substr(0, n);
    texts.push_back(t);
    for (size_t i = 0; i < n; ++i) {
      for (char c : {'7', 'Q', 'q', ' ', '\xc3'}) {
        std::string m = t;
        m[i] = c;
        texts.push_back(m);
      }
    }
  }
  for (const auto& t : texts) {
    EXPECT_EQ(isVovizaznIBANForm(t), RE2::FullMatch(t, vovizazn)) << t;
    EXPECT_EQ(hasIBANShape(t), RE2::FullMatch(t, shape)) << t;
  }
}

}  // namespace
}  // namespace vel::validator
