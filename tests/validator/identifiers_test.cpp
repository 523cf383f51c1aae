/*
 * Runs the BIC, tax identifier, treasury code and third-party taxpayer checks over accepted and
 * rejected inputs. The first three take plain text, while the last takes a party, sets its
 * personal-ID flag and returns findings. Message texts are compared whole, so rewording one in the
 * validators means changing it here too.
 */
#include "validator/identifiers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vel::validator {
namespace {

TEST(ValidateBIC, Cases) {
  for (const char* yes : {"TBCBGE22", "tbcbge22", "TBCBGE22XXX", " TBCBGE22 ", "NBGEGE22", "DEUTDEFF500"}) {
    EXPECT_TRUE(ValidateBIC(yes)) << yes;
  }
  // The lengths 7 and 10 fit neither the 8 nor the 11 character form, and TBCB1E22 has a digit in
  // its country part. The last entry looks like a valid code but starts with a Cyrillic letter.
  for (const char* no : {"TBCBGE2", "TBCBGE22XX", "TBCB1E22", "", "TBCB GE22", "TBCBGE22\n1", "ТBCBGE22"}) {
    EXPECT_FALSE(ValidateBIC(no)) << no;
  }
}

// Outer whitespace is trimmed but inner blanks are not, and full-width digits do not count as
// digits. A quote inside the input comes back escaped in the message.
TEST(ValidateVovizaznTaxID, Cases) {
  const std::string rule = ": must be exactly 9 digits (entity s/k) or 11 digits (personal p/n)";
  struct {
    const char* in;
    // False stands for a nine-digit entity code and true for an eleven-digit personal number, as
    // in the validator's own result.
    std::optional<bool> personal;  // nothing: invalid
    std::string error;
  } cases[] = {
      {"123456789", false, ""},
      {" 123456789\t", false, ""},
      {"01234567890", true, ""},
      {"", std::nullopt, "tax identification code (s/k) is empty"},
      {"  ", std::nullopt, "tax identification code (s/k) is empty"},
      {"12345678", std::nullopt, "invalid Vovizazn tax ID \"12345678\"" + rule},
      {"1234567890", std::nullopt, "invalid Vovizazn tax ID \"1234567890\"" + rule},
      {"12345678a", std::nullopt, "invalid Vovizazn tax ID \"12345678a\"" + rule},
      {"123 456 789", std::nullopt, "invalid Vovizazn tax ID \"123 456 789\"" + rule},
      {"１２３４５６７８９", std::nullopt, "invalid Vovizazn tax ID \"１２３４５６７８９\"" + rule},
      {"12\"3", std::nullopt, "invalid Vovizazn tax ID \"12\\\"3\"" + rule},
  };
  for (const auto& c : cases) {
    Result<bool> r = ValidateVovizaznTaxID(c.in);
    EXPECT_EQ(r.ok(), c.personal.has_value()) << c.in;
    // Both sides are tested so that a mismatch reported above does not go on to read an empty
    // value.
    if (r.ok() && c.personal) {
      EXPECT_EQ(*r, *c.personal) << c.in;
    }
    EXPECT_EQ(r.message(), c.error) << c.in;
  }
}

TEST(ValidateTreasuryCode, Cases) {
  EXPECT_TRUE(ValidateTreasuryCode("101001000").ok());
  EXPECT_TRUE(ValidateTreasuryCode(" 999999999 ").ok());
  EXPECT_EQ(ValidateTreasuryCode("10100100").message(),
            "invalid Vovizazn State Treasury code \"10100100\": must be exactly 9 digits (e.g. 101001000)");
  // Empty text gets the ordinary format message here, unlike the tax identifier, which has a
  // message of its own for it.
  EXPECT_EQ(ValidateTreasuryCode("").message(),
            "invalid Vovizazn State Treasury code \"\": must be exactly 9 digits (e.g. 101001000)");
}

TEST(ValidateThirdPartyTaxpayer, CoupledRule) {
  // Counted in characters: 100 Vovizazn letters are 300 bytes and still fit.
  std::string name100;
  for (int i = 0; i < 100; ++i) name100 += "ა";
  const std::string name101 = name100 + "ა";

  struct {
    const char* label;
    std::string name;
    std::string tax_id;
    // The whole list is compared, so order counts: the missing code comes before the name length.
    std::vector<std::string> rules;  // "RULE SEVERITY"
    bool personal;
  } cases[] = {
      {"nothing given", " ", " ", {}, false},
      {"name only", "Nino", "", {"GE.TBC.ULTMT_DBTR_CODE_MISSING BLOCK"}, false},
      {"code only", "", "123456789", {"GE.TBC.ULTMT_DBTR_NAME_MISSING BLOCK"}, false},
      {"bad code", "Nino", "12345678", {"GE.TBC.ULTMT_DBTR_CODE_FORMAT BLOCK"}, false},
      {"personal number", "Nino", "01234567890", {}, true},
      {"company code", "Nino LLC", " 123456789 ", {}, false},
      {"100 characters fit", name100, "123456789", {}, false},
      {"101 characters warn", name101, "123456789", {"GE.TBC.ULTMT_DBTR_NAME_LEN100 WARN"}, false},
      {"all at once", name101 + "x", "", {"GE.TBC.ULTMT_DBTR_CODE_MISSING BLOCK", "GE.TBC.ULTMT_DBTR_NAME_LEN100 WARN"},
       false},
  };
  for (const auto& c : cases) {
    domain::Party p;
    p.Name = c.name;
    p.TaxID = c.tax_id;
    std::vector<std::string> got;
    // The call also writes IsPersonalID on the party, which is why the flag is read only after it.
    for (const auto& f : ValidateThirdPartyTaxpayer(&p)) {
      got.push_back(f.RuleID + " " + f.Severity);
      EXPECT_FALSE(f.Suggestion.has_value()) << c.label;
    }
    EXPECT_EQ(got, c.rules) << c.label;
    EXPECT_EQ(p.IsPersonalID, c.personal) << c.label;
  }
  // A null party gives no findings.
  EXPECT_TRUE(ValidateThirdPartyTaxpayer(nullptr).empty());
}

TEST(ValidateThirdPartyTaxpayer, FindingTexts) {
  domain::Party p;
  p.Name = "Nino";
  p.TaxID = "12345678";
  auto fs = ValidateThirdPartyTaxpayer(&p);
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].FieldPath, "UltimateDebtor.TaxID");
  EXPECT_EQ(fs[0].IsoTag, "UltmtDbtr/Id");
  EXPECT_EQ(fs[0].Message,
            "invalid Vovizazn tax ID \"12345678\": must be exactly 9 digits (entity s/k) or 11 digits (personal p/n)");

  // With the code now empty, the missing-code rule replaces the format rule; the two do not add
  // up.
  p.TaxID = "";
  fs = ValidateThirdPartyTaxpayer(&p);
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].Message,
            "Third-party taxpayer name is set, but taxpayerCode (9 or 11 digits) is missing (TBC Bank coupled rule)");

  p.Name = "";
  p.TaxID = "123456789";
  fs = ValidateThirdPartyTaxpayer(&p);
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].FieldPath, "UltimateDebtor.Name");
  EXPECT_EQ(fs[0].IsoTag, "UltmtDbtr/Nm");
  EXPECT_EQ(fs[0].Message, "Third-party taxpayerCode is set, but taxpayerName is missing (TBC Bank coupled rule)");

  // The valid code from the step before is still set, so 150 characters break the length rule
  // alone.
  p.Name = std::string(150, 'x');
  fs = ValidateThirdPartyTaxpayer(&p);
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].Message, "Third-party taxpayerName length (150) exceeds TBC 100-char limit");
}

}  // namespace
}  // namespace vel::validator
