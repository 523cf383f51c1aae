/*
 * Checks the text helpers: spelling any script in the Latin X character set, escaping for XML,
 * cutting to a number of characters and recognising placeholder words. Each test runs a table of
 * named cases, and the name is printed on failure. The tables also cover broken UTF-8, and those
 * for transliteration include inputs of about 1 MiB.
 */
#include <gtest/gtest.h>

#include <string>

#include "sanitizer/text.h"
#include "support/strings.h"

namespace vel::sanitizer {
namespace {

struct Case {
  const char* name;
  std::string in;
  std::string want;
};

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  // The large cases append hundreds of thousands of pieces, so the space is reserved once.
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

constexpr size_t kMiB = 1024 * 1024;

TEST(TransliterateToLatinX, Cases) {
  // Abbreviations are replaced before single letters, and also inside words: "ისსი" is I, then the
  // pair that stands for JSC, then I. Where several could match, the longer wins, as PJSC over
  // JSC. In the 1 MiB pair case, 1048576 / 3 + 1 is 349526 letters, an even count, so 174763 times
  // JSC and no S left over. The literal "\xff\xfe" "cd" is split because c and d are hex digits
  // and would otherwise be read into the escape.
  const Case cases[] = {
      // Legal forms, quotes and names.
      {"LLC with guillemets", "შპს «ალფა»", "LLC ALPA"},
      {"LEPL wins over JSC", "სსიპ ფონდი", "LEPL PONDI"},
      {"JSC", "სს ბანკი", "JSC BANKI"},
      {"NNLE with brackets", "ა(ა)იპ ფონდი", "NNLE PONDI"},
      {"IE long form with blank", "ინდ. მეწარმე გიორგი", "IE GIORGI"},
      {"tax labels", "ს/კ 123456789 პ/ნ 01234567890", "TIN 123456789 PIN 01234567890"},
      {"source inside a word", "ისსი", "IJSCI"},
      {"street abbreviation keeps the number", "ჭავჭავაძის გამზ. 12", "CHAVCHAVADZIS Ave 12"},
      {"address words", "რუსთაველის ქ. 5, ბინა 7, სართ. 3", "RUSTAVELIS Str 5, Apt 7, Flr 3"},
      // Russian.
      {"Russian LLC in straight quotes", "ООО \"Ромашка\"", "LLC Romashka"},
      {"PJSC before JSC", "ПАО Сбербанк", "PJSC Sberbank"},
      {"Russian JSC and IE", "АО Альфа, ИП Петров", "JSC Alfa, IE Petrov"},
      {"name", "Иван", "Ivan"},
      {"four-letter digraph", "Щукин", "SHCHukin"},
      {"hard sign removed", "Объект", "Obekt"},
      {"soft sign removed, yo", "Ёлкин Дьяк", "Elkin Dyak"},
      // Mixed scripts and punctuation.
      {"mixed", "ООО Tbilisi ქ. 5", "LLC Tbilisi Str 5"},
      {"Latin X punctuation kept", "#&'()+,-./:?_@", "#&'()+,-./:?_@"},
      {"other ASCII dropped", "a;b\"c!d$e%f*g<h=i>j[k]l\\m^n{o}p|q~r", "abcdefghijklmnopqr"},
      {"numero sign", "№ 5", "No. 5"},
      {"typographic apostrophes", "O’Brien d`Arc", "O'Brien d'Arc"},
      {"typographic quotes removed", "“a” „b“", "a b"},
      {"emoji and archaic letters dropped", "Müller 😀 ჱ", "Mueller"},
      {"Mtavruli capitals dropped", support::ToUpper("თბილისი"), ""},
      // White space.
      {"empty", "", ""},
      {"blanks only", " \t\r\n\u00a0 ", ""},
      {"runs collapsed", "  a\t\tb\n \u00a0c  ", "a b c"},
      {"blank left by a dropped character", "a ; b", "a b"},
      {"only dropped characters", ";\"$%", ""},
      // Invalid UTF-8 is dropped byte by byte, even inside a source.
      {"invalid bytes", "ab\xff\xfe" "cd", "abcd"},
      {"truncated Vovizazn letter", "\xe1\x83x", "x"},
      {"broken source", "შ\xe1\x83" "ს", "SHS"},
      // Large inputs.
      {"1 MiB of one Vovizazn letter", repeat("ა", kMiB / 3), repeat("A", kMiB / 3)},
      {"1 MiB of a letter that pairs into a source", repeat("ს", kMiB / 3 + 1),
       repeat("JSC", (kMiB / 3 + 1) / 2) + ((kMiB / 3 + 1) % 2 ? "S" : "")},
      {"1 MiB of blanks", std::string(kMiB, ' '), ""},
      {"1 MiB of dropped characters", std::string(kMiB, ';'), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransliterateToLatinX(c.in), c.want) << c.name;
  }
}

// Letters outside Latin X are spelt, never dropped; a letter spelt with
// several takes the case of the word it stands in.
TEST(TransliterateToLatinX, SpellsLatinLettersAndDigraphs) {
  // The neighbours decide the case of a spelt-out letter: Ä before small letters gives Ae, while
  // inside capitals or alone it gives AE. Vovizazn letters have no case and count as capitals, so
  // "ჟ" gives ZH, but between small Latin letters it becomes Zh. A separate combining mark gives
  // the same result as the single composed letter.
  const Case cases[] = {
      // German: the umlauts with e, sharp s as ss.
      {"company name", "Müller & Söhne GmbH", "Mueller & Soehne GmbH"},
      {"street", "Königstraße 5", "Koenigstrasse 5"},
      {"capitals stay capitals", "MÜLLER & SÖHNE, KÖNIGSTRAßE", "MUELLER & SOEHNE, KOENIGSTRASSE"},
      {"capital umlaut before small letters", "Äpfel Öl Übersee", "Aepfel Oel Uebersee"},
      {"capital umlaut alone", "Ä Ö Ü ẞ", "AE OE UE SS"},
      {"umlaut typed as a separate mark", "Mu\u0308ller MU\u0308LLER", "Mueller MUELLER"},
      // Accents to their base letters.
      {"French", "Café Crème, Garçon", "Cafe Creme, Garcon"},
      {"Nordic", "Ålesund Øster Æbelø ÆRØ", "Alesund Oster Aebelo AERO"},
      {"Polish", "Łódź Wrocław Gdańsk", "Lodz Wroclaw Gdansk"},
      {"Turkish", "İstanbul Şişli Ağaoğlu Işık", "Istanbul Sisli Agaoglu Isik"},
      {"Spanish and Portuguese", "Peña São Tomé", "Pena Sao Tome"},
      {"Czech and Hungarian", "Dvořák Erdős", "Dvorak Erdos"},
      {"ligatures and others", "Œuvre Straße Þór Đorđe", "Oeuvre Strasse Thor Dorde"},
      {"Romanian letters beyond Latin-1", "Ștefan Țară", "Stefan Tara"},
      {"signs that are no letters dropped", "2×3÷1", "231"},
      // Vovizazn digraphs in capitals, as the rest of the word.
      {"digraphs inside a word", "ვაჟა-ფშაველას", "VAZHA-PSHAVELAS"},
      {"digraph at the end of a word", "ბაღ", "BAGH"},
      {"digraph alone", "ჟ", "ZH"},
      {"all digraphs", "ჟღშჩცძწჭხ", "ZHGHSHCHTSDZTSCHKH"},
      {"digraph beside small Latin letters", "aჟb", "aZhb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransliterateToLatinX(c.in), c.want) << c.name;
  }
}

TEST(EscapeXML, Cases) {
  // Escaping is not idempotent: "&amp;" becomes "&amp;amp;", so text must pass through it exactly
  // once.
  const Case cases[] = {
      {"five entities, trimmed", "  a&b<c>d\"e'f \n", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"entity escaped again", "&amp;", "&amp;amp;"},
      {"Vovizazn kept", " თბილისი ", "თბილისი"},
      {"blank", " \t ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeXML(c.in), c.want) << c.name;
  }
}

TEST(SliceRunes, Cases) {
  const std::string forty = repeat("ა", 40);
  // The cut comes first and the trim second: 33 letters and two blanks make up the 35, and
  // trimming leaves 33. Invalid bytes turn into U+FFFD only when the text is really cut; text that
  // fits keeps its bytes.
  struct SliceCase {
    const char* name;
    std::string in;
    int n;
    std::string want;
  } cases[] = {
      {"Vovizazn cut at a character", forty, 35, repeat("ა", 35)},
      {"blanks at the cut are trimmed", repeat("ა", 33) + "  " + repeat("ა", 5), 35, repeat("ა", 33)},
      {"zero", "abc", 0, ""},
      {"negative", "abc", -1, ""},
      {"short text trimmed whole", "  abc  ", 10, "abc"},
      {"exact length", "abc", 3, "abc"},
      {"cut invalid bytes become U+FFFD", "\xff\xff\xff", 2, "\uFFFD\uFFFD"},
      {"uncut invalid bytes stay", "\xff", 2, "\xff"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SliceRunes(c.in, c.n), c.want) << c.name;
  }
  // The limit counts characters, not bytes: 35 letters of three bytes each are 105 bytes.
  EXPECT_EQ(SliceRunes(forty, 35).size(), 105u);
}

TEST(IsForbiddenPlaceholder, Cases) {
  // Case and outer blanks are ignored, and case folding goes beyond ASCII, since the long s in
  // "unſpecified" matches too.
  for (const char* yes : {"n/a", "  Not Provided \t", "00000", "null", "ZZZ", "not_provided", "111111",
                          "unſpecified"}) {
    EXPECT_TRUE(IsForbiddenPlaceholder(yes)) << yes;
  }
  // The whole text must match a listed form: five zeros do but four do not, and a doubled blank
  // inside is enough to miss. Empty or blank text is no placeholder, so callers must test for it
  // separately.
  for (const char* no : {"N.A.", "XXXX", "0000", "", "   ", "---", "NOT  PROVIDED", "Tbilisi"}) {
    EXPECT_FALSE(IsForbiddenPlaceholder(no)) << no;
  }
}

}  // namespace
}  // namespace vel::sanitizer
