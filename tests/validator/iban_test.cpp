#include "validator/iban.h"

#include <gtest/gtest.h>

#include <string>

#include "support/strings.h"

namespace vel::validator {
namespace {

constexpr const char* kLengthMsg = "invalid length %d: Vovizazn IBAN must be exactly 22 characters";

std::string lengthError(size_t n) {
  return support::ReplaceAll(kLengthMsg, "%d", std::to_string(n));
}

TEST(ValidateVovizaznIBAN, AcceptsElectronicPrintAndLowerCaseForms) {
  for (const char* in : {"GE29NB0000000101904917", "GE29 NB00 0000 0101 9049 17", "ge29nb0000000101904917",
                         " \tge29 nb00 0000 0101 9049 17\n"}) {
    auto r = ValidateVovizaznIBAN(in);
    ASSERT_TRUE(r.ok()) << in << ": " << r.message();
    EXPECT_EQ(r->BIC, "NBGEGE22") << in;
    EXPECT_EQ(r->IBANPrefix, "NB") << in;
  }
}

TEST(ValidateVovizaznIBAN, RejectsWithTheFirstFailingRule) {
  const std::string format =
      "invalid Vovizazn IBAN format: expected GE + 2 check digits + 2 bank letters + 16 digits";
  struct {
    std::string in;
    std::string want;
  } cases[] = {
      {"GE28NB0000000101904917", "ISO 7064 MOD-97 checksum failed (remainder = 0, expected 1)"},
      {"GE29NB000000010190491", lengthError(21)},
      {"", lengthError(0)},
      {"   ", lengthError(0)},
      {"DE89370400440532013000", "Vovizazn IBAN must start with 'GE'"},
      {"DE89370400440532013", lengthError(19)},  // length is tested before the prefix
      {"GE29120000000101904917", format},        // bank letters are digits
      {"GE29NB000000\t101904917", format},       // only blanks are removed
      {"GE29NB00000001019049\xff", lengthError(23)},  // an invalid byte upper-cases to U+FFFD
      {support::ToUpper("გე") + "29NB00000001019049", lengthError(24)},  // Mtavruli capitals
      {std::string(1 << 20, 'A'), lengthError(1 << 20)},
  };
  for (const auto& c : cases) {
    auto r = ValidateVovizaznIBAN(c.in);
    EXPECT_FALSE(r.ok()) << c.in;
    EXPECT_EQ(r.message(), c.want) << c.in.substr(0, 40);
  }
}

TEST(ValidateVovizaznIBAN, UnknownBankCodeGetsAMadeUpRow) {
  auto r = ValidateVovizaznIBAN("GE87XX0000000101904917");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r->IBANPrefix, "XX");
  EXPECT_EQ(r->NameEN, "Vovizazn Bank (XX)");
  EXPECT_EQ(r->NameGE, "საქართველოს ბანკი (XX)");
  EXPECT_EQ(r->BIC, "");
  EXPECT_EQ(r->ShortName, "");
}

TEST(ValidateAnyIBAN, Cases) {
  const std::string de_length =
      "invalid DE (Germany) IBAN length 21: ISO 13616 requires 22 characters (DE2!N8!N10!N)";
  struct {
    std::string in;
    std::string want;  // empty: valid
  } cases[] = {
      {"DE89 3704 0044 0532 0130 00", ""},
      {"de89370400440532013000", ""},
      {"GB82WEST12345698765432", ""},
      {"DE89370400440532013001", "ISO 7064 MOD-97 checksum failed (remainder = 28, expected 1)"},
      {"DE8937040044053201300", de_length},
      // The structure is checked before the check digits, which are right here.
      {"DE85A70400440532013000",
       "invalid DE (Germany) IBAN structure: expected DE2!N8!N10!N (example: DE89370400440532013000)"},
      // A country outside the registry passes on shape and check digits.
      {"US02123456789012345", ""},
      {"US03123456789012345", "ISO 7064 MOD-97 checksum failed (remainder = 2, expected 1)"},
      // Vovizazn IBANs, in any case, go by the Vovizazn rules.
      {"ge29 nb00 0000 0101 9049 17", ""},
      {"ge29nb000000010190491", "invalid length 21: Vovizazn IBAN must be exactly 22 characters"},
      // The shape message quotes the input as typed.
      {" 4070 2810 ", "account \" 4070 2810 \" does not match ISO 13616 IBAN format"},
      {"", "account \"\" does not match ISO 13616 IBAN format"},
      {"DE89\t370400440532013000", "account \"DE89\\t370400440532013000\" does not match ISO 13616 IBAN format"},
      {"DE89370400440532013000\xff", "account \"DE89370400440532013000\\xff\" does not match ISO 13616 IBAN format"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidateAnyIBAN(c.in).message(), c.want) << c.in;
  }
}

TEST(CheckISO7064Mod97, RemainderAndIllegalCharacters) {
  struct {
    std::string in;
    std::string want;  // empty: valid
  } cases[] = {
      {"GE29NB0000000101904917", ""},
      {"LC55HEMM000100010012001200023015", ""},  // 32 characters, many letters
      // Far beyond 64 bits: a thousand letters are two thousand digits.
      {std::string(1000, 'Z'), "ISO 7064 MOD-97 checksum failed (remainder = 79, expected 1)"},
      {"ZZ99" + std::string(996, 'Z'), "ISO 7064 MOD-97 checksum failed (remainder = 14, expected 1)"},
      // Long runs of digits, and runs that a letter breaks at every ninth place.
      {"XX00" + [] {
         std::string digits;
         for (int i = 0; i < 1000; ++i) digits.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
         return digits;
       }(),
       "ISO 7064 MOD-97 checksum failed (remainder = 88, expected 1)"},
      {"DE00" + [] {
         std::string runs;
         for (int i = 0; i < 40; ++i) runs += "12345678A";
         return runs;
       }(),
       "ISO 7064 MOD-97 checksum failed (remainder = 41, expected 1)"},
      {"GE29NB00000001019049x7", "illegal character 'x' in IBAN"},  // inside what would be a run of eight
      // The first illegal character of the rearranged text is reported.
      {"GE'9NB00x0", "illegal character 'x' in IBAN"},
      {"GE'9NB0000", "illegal character '\\'' in IBAN"},
      {"GE29NB00é0", "illegal character 'é' in IBAN"},
      {"GE29NB00\xff", "illegal character '\xef\xbf\xbd' in IBAN"},
      {"GE29NB00\t", "illegal character '\\t' in IBAN"},
      {"ab", "illegal character 'a' in IBAN"},
      {"", "ISO 7064 MOD-97 checksum failed (remainder = 0, expected 1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkISO7064Mod97(c.in).message(), c.want) << c.in.substr(0, 40);
  }
}

TEST(ClassifyAccountFormat, ShapeOnly) {
  struct {
    const char* in;
    bool iban;
    const char* normalized;
  } cases[] = {
      {"GE28NB0000000101904917", true, "GE28NB0000000101904917"},  // wrong check digits still an IBAN
      {"de89 3704 0044 0532 0130 00", true, "DE89370400440532013000"},
      {" 1234 5678 ", false, "12345678"},
      {"40702810000000000001", false, "40702810000000000001"},
      {"ge29 nb00", false, "GE29NB00"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    AccountFormat f = ClassifyAccountFormat(c.in);
    EXPECT_EQ(f.IsIBAN, c.iban) << c.in;
    EXPECT_EQ(f.Normalized, c.normalized) << c.in;
  }
}

TEST(RepairIBANCheckDigits, Cases) {
  struct {
    const char* in;
    std::optional<std::string> want;
  } cases[] = {
      {"GE00NB0000000101904917", "GE29NB0000000101904917"},
      {"GEXXNB0000000101904917", "GE29NB0000000101904917"},  // letters as check digits
      {"ge29 nb00 0000 0101 9049 17", "GE29NB0000000101904917"},  // already right: unchanged
      {"DE89370400440532013001", "DE62370400440532013001"},
      {"GB00WEST12345698765432", "GB82WEST12345698765432"},
      {"DE8937040044053", "DE4037040044053"},               // 15 characters, the shortest repaired
      {"DE893704004405", std::nullopt},                     // 14 characters
      {"GE00NB00000001019049170", std::nullopt},            // 23 characters starting with GE
      {"GE00120000000101904917", std::nullopt},             // bank letters are digits
      {"DE89370400440532013000123456789012345", std::nullopt},  // 37 characters
      {"1234567890123456", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RepairIBANCheckDigits(c.in), c.want) << c.in;
  }
}

}  // namespace
}  // namespace vel::validator
