/*
 * Checks text helpers that work on code points and not bytes, for case mapping, white space,
 * cutting and UTF-8 decoding. In case mapping, counting and repair, an invalid byte stands for one
 * U+FFFD.
 */
#include <gtest/gtest.h>

#include "support/strings.h"
#include "support/utf8.h"

namespace vel::support {
namespace {

TEST(Strings, CaseMappingPerCodePoint) {
  // Mkhedruli letters become Mtavruli capitals; Cyrillic and Latin map as usual.
  EXPECT_EQ(ToUpper("თბილისი"), "ᲗᲑᲘᲚᲘᲡᲘ");
  EXPECT_EQ(ToLower("ᲗᲑᲘᲚᲘᲡᲘ"), "თბილისი");
  EXPECT_EQ(ToUpper("москва straße"), "МОСКВА STRAßE");  // simple mapping keeps ß
  EXPECT_EQ(ToUpper("a\xffz"), "A\xef\xbf\xbdZ");  // invalid byte becomes U+FFFD
  EXPECT_TRUE(EqualFold("Tbilisi", "TBILISI"));
  EXPECT_TRUE(EqualFold("თბილისი", "ᲗᲑᲘᲚᲘᲡᲘ"));
  EXPECT_FALSE(EqualFold("abc", "abd"));
  EXPECT_FALSE(EqualFold("abc", "ab"));
}

TEST(Strings, TrimAndFieldsUseUnicodeWhiteSpace) {
  EXPECT_EQ(TrimSpace("\u00a0\t x y \u3000\n"), "x y");
  EXPECT_EQ(TrimSpace(""), "");
  EXPECT_EQ(TrimSpace(" \u2003 "), "");
  EXPECT_EQ(Fields(" a\u00a0b  c\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(CollapseSpaces("  Rustaveli \t Ave   12 "), "Rustaveli Ave 12");
  EXPECT_TRUE(Fields(" \t ").empty());
}

TEST(Strings, SplitReplaceHead) {
  EXPECT_EQ(Split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  // An empty input still gives one empty piece, unlike Fields, which gives none for blank text.
  EXPECT_EQ(Split("", ","), (std::vector<std::string>{""}));
  // The inserted text is not searched again, or the dashes would keep growing.
  EXPECT_EQ(ReplaceAll("a-b-c", "-", "--"), "a--b--c");
  // Three letters here are nine bytes.
  EXPECT_EQ(HeadRunes("თბილისი", 3), "თბი");
  EXPECT_EQ(HeadRunes("ab", 5), "ab");
}

TEST(UTF8, DecodesLikeGo) {
  EXPECT_EQ(RuneCount("თბ\xff"), 3u);
  EXPECT_FALSE(ValidUTF8("\xed\xa0\x80"));  // surrogate
  EXPECT_FALSE(ValidUTF8("\xc0\xaf"));      // overlong
  EXPECT_TRUE(ValidUTF8("ok ✓"));
  // E2 82 opens a three-byte sequence that z breaks off; both bytes are replaced singly and z
  // survives.
  EXPECT_EQ(ToValidUTF8("a\xe2\x82z"), "a\xef\xbf\xbd\xef\xbf\xbdz");
}

}  // namespace
}  // namespace vel::support
