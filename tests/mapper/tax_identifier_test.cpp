#include <gtest/gtest.h>

#include <string>

#include "mapper/mapper.h"

namespace vel::mapper {
namespace {

TEST(NormalizeSpaces, TrimsSeparatorsAndCollapsesWhiteSpace) {
  struct {
    const char* in;
    const char* want;
  } cases[] = {
      {" ,invoice  42;  ", "invoice 42"},
      {"-/ a\t\tb \n c /-", "a b c"},
      {"a - b", "a - b"},  // separators inside stay
      {",;- /", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizeSpaces(c.in), c.want) << c.in;
}

TEST(ExtractTaxIdentifier, PrefersLabelsThenElevenThenNineDigits) {
  struct {
    const char* in;
    const char* id;
    bool personal;
    const char* rest;
  } cases[] = {
      {"შპს ალფა ს/კ 204876543", "204876543", false, "შპს ალფა"},
      {"Alpha LLC, TIN: 204876543;", "204876543", false, "Alpha LLC"},
      {"S \\ .K 204876543 Alpha", "204876543", false, "Alpha"},
      // A full stop may separate the label letters, not label and number.
      {"s/k. 204876543", "204876543", false, "s/k. 204876543"},
      {"tax   id=204876543", "204876543", false, ""},
      {"ინნ 204876543", "204876543", false, ""},
      // No boundary is required in front of a label: "costin" ends in "tin".
      {"costin 204876543 x", "204876543", false, "cos x"},
      {"Nino p/n 01001012345", "01001012345", true, "Nino"},
      {"პირადი № 01001012345 ნინო", "01001012345", true, "ნინო"},
      {"PIN-01001012345", "01001012345", true, ""},
      // Bare numbers leave the text as it is; eleven digits win over nine.
      {"  Nino 01001012345 and 204876543 ", "01001012345", true, "Nino 01001012345 and 204876543"},
      {"Alpha 204876543", "204876543", false, "Alpha 204876543"},
      // The number must stand between ASCII word boundaries.
      {"tin 2048765431", "", false, "tin 2048765431"},
      {"tin 204876543x", "", false, "tin 204876543x"},
      {"no identifier", "", false, "no identifier"},
      {"   ", "", false, ""},
  };
  for (const auto& c : cases) {
    ExtractedTaxIdentifier got = ExtractTaxIdentifier(c.in);
    EXPECT_EQ(got.Identifier, c.id) << c.in;
    EXPECT_EQ(got.IsPersonal, c.personal) << c.in;
    EXPECT_EQ(got.Remainder, c.rest) << c.in;
  }
}

TEST(ExtractTaxIdentifier, RemovesEveryLabelledMatchButReturnsTheFirst) {
  ExtractedTaxIdentifier got = ExtractTaxIdentifier("tin 204876543 and s/k 405223344 paid");
  EXPECT_EQ(got.Identifier, "204876543");
  EXPECT_EQ(got.Remainder, "and paid");
}

}  // namespace
}  // namespace vel::mapper
