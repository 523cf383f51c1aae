#include <gtest/gtest.h>
#include <re2/re2.h>

#include <string>
#include <vector>

#include "library/catalog.h"

namespace vel::library {
namespace {

// Every example with each character replaced in turn by a digit, a capital,
// a small letter, a symbol and a non-ASCII byte, plus a character too few
// and too many.
std::vector<std::string> mutations(const std::string& example) {
  std::vector<std::string> out = {example, example.substr(0, example.size() - 1), example + "0", ""};
  for (size_t i = 0; i < example.size(); ++i) {
    for (char c : {'7', 'Q', 'q', '-', '\xc3'}) {
      std::string m = example;
      m[i] = c;
      out.push_back(m);
    }
  }
  return out;
}

TEST(IBANCountrySpec, MatchesPatternAgreesWithTheCompiledPattern) {
  for (const auto& spec : Get().IBANSpecs) {
    ASSERT_NE(spec.CompiledPattern(), nullptr) << spec.Code;
    for (const auto& text : mutations(spec.ElectronicExample)) {
      EXPECT_EQ(spec.MatchesPattern(text), RE2::FullMatch(text, *spec.CompiledPattern())) << spec.Code << " " << text;
    }
  }
}

TEST(Catalog, ValidateIBANStructureTakesTheCountryLettersInAnyCase) {
  const Catalog& c = Get();
  EXPECT_EQ(c.ValidateIBANStructure("de89370400440532013000").Spec, c.IBANByCountry.at("DE"));
  EXPECT_EQ(c.ValidateIBANStructure("De89370400440532013000").Spec, c.IBANByCountry.at("DE"));
  EXPECT_FALSE(c.ValidateIBANStructure("de89370400440532013000").StructureValid);  // the pattern wants capitals
  EXPECT_FALSE(c.ValidateIBANStructure("\xc5\xbf" "E45500000000583982574").KnownCountry);
  EXPECT_FALSE(c.ValidateIBANStructure("1E89370400440532013000").KnownCountry);
}

}  // namespace
}  // namespace vel::library
