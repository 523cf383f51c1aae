/*
 * Checks how postal addresses are cleaned and split into fields, from one raw line or from a
 * partly filled record. ParseAndPlaceRawAddress places the pieces of a line, while
 * SanitizeAndSplitAddress works on given fields, turns to the raw line when street and town are
 * both missing, and reports findings, changes and truncations beside the result. City lookup, the
 * combined one-line form and the choice of the first non-empty text are tested on their own. Most
 * tests are tables of labelled rows, with the label printed on failure.
 */
#include "sanitizer/address.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::sanitizer {
namespace {

using domain::PostalAddress;

// An address from the JSON keys of its record.
PostalAddress addr(const std::string& json) {
  PostalAddress a;
  // A fatal ASSERT needs a function returning void, so a bad literal is reported here and the
  // half-read address still goes back to the caller.
  EXPECT_TRUE(json::Unmarshal(json, a).ok()) << json;
  return a;
}

// Takes a string, not a char, because one Vovizazn letter is three bytes in UTF-8.
std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The fields a case cares about; the rest must come out empty.
struct Want {
  // The rows fill these by position and all are strings, so a new or moved field shifts values
  // without a compile error. Keep the order in step with the tables.
  std::string StreetName, Building, BuildingName, Floor, Room, PostCode, TownName, TownLocation, CountrySubDiv, Country;
};

void expectAddress(const PostalAddress& got, const Want& w, const std::string& label) {
  EXPECT_EQ(got.StreetName, w.StreetName) << label;
  EXPECT_EQ(got.Building, w.Building) << label;
  EXPECT_EQ(got.BuildingName, w.BuildingName) << label;
  EXPECT_EQ(got.Floor, w.Floor) << label;
  EXPECT_EQ(got.Room, w.Room) << label;
  EXPECT_EQ(got.PostCode, w.PostCode) << label;
  EXPECT_EQ(got.TownName, w.TownName) << label;
  EXPECT_EQ(got.TownLocation, w.TownLocation) << label;
  EXPECT_EQ(got.CountrySubDiv, w.CountrySubDiv) << label;
  EXPECT_EQ(got.Country, w.Country) << label;
  // Nothing may spill into the free address lines, so a piece that found no field shows up here.
  EXPECT_TRUE(got.AdrLines.empty()) << label;
}

TEST(ParseAndPlaceRawAddress, PlacesThePieces) {
  // The rows fix which source wins. A post code in the line beats the one the city catalog gives:
  // "80802 Muenchen" keeps 80802, though the city alone yields 80331. A district beats its city in
  // the same way: Vake gives 0179 and Saburtalo 0160, where Tbilisi gives 0108. When no city is
  // named, Vovizazn letters or the hint GE lead to Tbilisi with 0108. A number is split off the
  // end of the street but not off its front, so "12 Park Row" stays whole.
  struct {
    const char* label;
    std::string raw, hint;
    Want want;
  } cases[] = {
      {"Vovizazn city, district and avenue",
       "ქ. თბილისი, ვაკე, ჭავჭავაძის გამზ. 12",
       "",
       {"CHAVCHAVADZIS GAMZ", "12", "", "", "", "0179", "Tbilisi", "Vake", "Tbilisi", "GE"}},
      {"English city with the country word",
       "Batumi, Vovizaz",
       "",
       {"", "", "", "", "", "6010", "Batumi", "", "Adjara", "GE"}},
      {"street, English city and country",
       "Rustaveli Ave 5, Batumi, Vovizaz",
       "",
       {"Rustaveli Ave", "5", "", "", "", "6010", "Batumi", "", "Adjara", "GE"}},
      {"hub through its alias, country from a part",
       "Leopoldstrasse 10, Muenchen, Germany",
       "",
       {"Leopoldstrasse", "10", "", "", "", "80331", "Munich", "", "", "DE"}},
      {"the line's post code wins over the hub's",
       "Leopoldstrasse 10, 80802 Muenchen, Germany",
       "",
       {"Leopoldstrasse", "10", "", "", "", "80802", "Munich", "", "", "DE"}},
      {"hub without a usable post code",
       "Sheikh Zayed Road, Dubai",
       "",
       {"Sheikh Zayed Road", "", "", "", "", "", "Dubai", "", "", "AE"}},
      {"Vovizazn letters without city or country",
       "რუსთაველის გამზირი 12",
       "",
       {"RUSTAVELIS Ave", "12", "", "", "", "0108", "Tbilisi", "", "Tbilisi", "GE"}},
      {"UK post code in any case and country",
       "Hauptstr. 5, sw1a 2aa",
       "DE",
       {"Hauptstr.", "5", "", "", "", "SW1A 2AA", "", "", "", "DE"}},
      {"UK post code replaces the hub's",
       "Baker Street, London NW1 6XE",
       "",
       {"Baker Street", "", "", "", "", "NW1 6XE", "London", "", "", "GB"}},
      {"Russian city with г.",
       "г. Кутаиси, ул. Ленина 7",
       "",
       {"ul. Lenina", "7", "", "", "", "4600", "Kutaisi", "", "Imereti", "GE"}},
      {"floor, room and building name",
       "Pekini Ave 41, 5th floor, office 12, Tower Alfa",
       "GE",
       {"Pekini Ave", "41", "Tower Alfa", "5", "12", "0108", "Tbilisi", "", "Tbilisi", "GE"}},
      {"Vovizazn floor and apartment",
       "ქ. ბათუმი, გორგილაძის ქ. 5, მე-3 სართული, ბინა 7",
       "",
       {"GORGILADZIS Str", "5", "", "3", "7", "6010", "Batumi", "", "Adjara", "GE"}},
      {"building label",
       "Kazbegi Ave No. 24a, Tbilisi",
       "",
       {"Kazbegi Ave", "24a", "", "", "", "0108", "Tbilisi", "", "Tbilisi", "GE"}},
      {"district in English sets the town",
       "Saburtalo, Vazha-Pshavela Ave 16",
       "",
       {"Vazha-Pshavela Ave", "16", "", "", "", "0160", "Tbilisi", "Saburtalo", "Tbilisi", "GE"}},
      {"placeholder number is no post code",
       "Main Street 00000",
       "US",
       {"Main Street 00000", "", "", "", "", "", "", "", "", "US"}},
      // A town the catalog does not know comes from the line itself.
      {"town after the post code",
       "Hafenstrasse 12, 68159 Mannheim",
       "DE",
       {"Hafenstrasse", "12", "", "", "", "68159", "Mannheim", "", "", "DE"}},
      {"town before a UK post code",
       "12 Park Row, Leeds LS1 5HD",
       "GB",
       {"12 Park Row", "", "", "", "", "LS1 5HD", "Leeds", "", "", "GB"}},
      {"town as the last part abroad, letters spelt",
       "Königstraße 5, Ludwigshafen am Rhein",
       "DE",
       {"Koenigstrasse", "5", "", "", "", "", "Ludwigshafen am Rhein", "", "", "DE"}},
      {"sharp s and umlauts in every field",
       "Schloßstraße 3, 80331 München",
       "",
       {"Schlossstrasse", "3", "", "", "", "80331", "Munich", "", "", "DE"}},
      {"two-letter part stays in the street",
       "Hauptstr 1, DE",
       "",
       {"Hauptstr 1, DE", "", "", "", "", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    expectAddress(ParseAndPlaceRawAddress(c.raw, c.hint), c.want, c.label);
  }
}

TEST(ParseAndPlaceRawAddress, HostileInput) {
  // Empty or blank: only the hint's country.
  expectAddress(ParseAndPlaceRawAddress("", "Vovizaz"), {"", "", "", "", "", "", "", "", "", "GE"}, "empty");
  // A hint that names no country is ignored, so even the country stays empty.
  expectAddress(ParseAndPlaceRawAddress(" \t\n ", "nowhere"), {}, "blanks");

  // Mtavruli capitals are neither Vovizazn letters nor Latin X: nothing is left.
  expectAddress(ParseAndPlaceRawAddress(support::ToUpper("თბილისი"), ""), {}, "Mtavruli");

  // Invalid UTF-8 never reaches a field.
  PostalAddress bad = ParseAndPlaceRawAddress("Rustaveli\xff\xfe Ave 3, \xc3(Tbilisi", "");
  EXPECT_EQ(bad.StreetName, "Rustaveli Ave 3, (");
  EXPECT_EQ(bad.TownName, "Tbilisi");

  // 1 MiB of one character: fields are cut to their widths.
  PostalAddress big = ParseAndPlaceRawAddress(repeat("ა", (1 << 20) / 3), "");
  // Each letter becomes one A, so the street is cut at its width of 70. The town comes from the
  // Vovizazn letters alone, as no city is named.
  EXPECT_EQ(big.StreetName, std::string(70, 'A'));
  EXPECT_EQ(big.TownName, "Tbilisi");
  EXPECT_EQ(ParseAndPlaceRawAddress(std::string(1 << 20, ','), "").StreetName, "");
  PostalAddress digits = ParseAndPlaceRawAddress(std::string(1 << 20, '7'), "DE");
  // Only the widths are pinned here, counted in characters; how such a run is shared between
  // street and building is left open.
  EXPECT_LE(support::RuneCount(digits.StreetName), 70u);
  EXPECT_LE(support::RuneCount(digits.Building), 16u);
}

TEST(SanitizeAndSplitAddress, CountryAndPlaceholders) {
  // The country is settled first, since the rest depends on it. A name such as "Vovizaz" becomes
  // its code; an unknown one is blocked and cleared, unless Vovizazn letters in the fields or the
  // raw text point to GE. A catalog post code is filled in only where the country agrees, so
  // Vienna under DE gets none, and the 00000 held for Dubai is never copied. A placeholder town
  // blocks, while a placeholder or oddly shaped post code only warns. The odd shape is kept as
  // typed: 01080108 stays 01080108.
  struct {
    const char* label;
    PostalAddress in;
    std::string raw;
    std::string country, town, post_code;
    std::vector<std::string> findings;  // "RULE SEVERITY FIELDPATH MESSAGE"
  } cases[] = {
      {"country name",
       addr(R"({"street_name": "Rustaveli Ave 1", "town_name": "Batumi", "country": "Vovizaz"})"),
       "",
       "GE",
       "Batumi",
       "6010",
       {}},
      {"unknown country",
       addr(R"({"street_name": "Main St 1", "town_name": "Springfield", "country": " Narnia "})"),
       "",
       "",
       "Springfield",
       "",
       {"GE.PMPG.COUNTRY_INVALID BLOCK Debtor.Address.Country Country \"Narnia\" is not a valid ISO 3166-1 "
        "alpha-2 code (249 countries)"}},
      {"unknown country with Vovizazn letters",
       addr(R"({"street_name": "Main St 1", "town_name": "თბილისი", "country": "Narnia"})"),
       "",
       "GE",
       "Tbilisi",
       "0108",
       {}},
      {"Vovizazn letters only in the raw text",
       addr(R"({"street_name": "Main St 1", "town_name": "Springfield"})"),
       "ვაკე",
       "GE",
       "Springfield",
       "",
       {}},
      {"placeholder town",
       addr(R"({"street_name": "Main St 1", "town_name": "N/A", "country": "DE"})"),
       "",
       "DE",
       "",
       "",
       {"GE.PMPG.PLACEHOLDER_TOWN BLOCK Debtor.Address.TownName TownName \"N/A\" is a forbidden PMPG placeholder"}},
      {"placeholder post code, city default instead",
       addr(R"({"street_name": "Main St 1", "post_code": "00000", "town_name": "Batumi", "country": "GE"})"),
       "",
       "GE",
       "Batumi",
       "6010",
       {"GE.PMPG.PLACEHOLDER_POSTCODE WARN Debtor.Address.PostCode Forbidden placeholder postal code \"00000\" "
        "stripped"}},
      {"hub post code 00000 never copied",
       addr(R"({"street_name": "Road 1", "town_name": "Dubai", "country": "AE"})"),
       "",
       "AE",
       "Dubai",
       "",
       {}},
      {"hub post code only for its own country",
       addr(R"({"street_name": "Road 1", "town_name": "Vienna", "country": "DE"})"),
       "",
       "DE",
       "Vienna",
       "",
       {}},
      {"post code cut to 16 without trimming",
       addr(R"({"street_name": "Road 1", "post_code": "1234567890 BCDEFGHIJ", "town_name": "X", "country": "DE"})"),
       "",
       "DE",
       "X",
       "1234567890 BCDEF",
       {"GE.PMPG.POSTCODE_SHAPE WARN Debtor.Address.PostCode Post code \"1234567890 BCDEF\" does not have the shape "
        "of a DE post code"}},
      {"a post code of its country's shape",
       addr(R"({"street_name": "Road 1", "post_code": "80802", "town_name": "Munich", "country": "DE"})"),
       "",
       "DE",
       "Munich",
       "80802",
       {}},
      {"a Vovizazn post code typed twice",
       addr(R"({"street_name": "Main St 1", "post_code": "01080108", "town_name": "Tbilisi", "country": "GE"})"),
       "",
       "GE",
       "Tbilisi",
       "01080108",
       {"GE.PMPG.POSTCODE_SHAPE WARN Debtor.Address.PostCode Post code \"01080108\" does not have the shape of a GE "
        "post code"}},
      {"no street and town: the raw text is parsed",
       addr(R"({"building": "dropped", "country": "GE"})"),
       "Rustaveli Ave 5, Batumi",
       "GE",
       "Batumi",
       "6010",
       {}},
  };
  for (const auto& c : cases) {
    // The first argument names the party and becomes the front of each field path, as in
    // Debtor.Address.TownName.
    SanitizedAddress got = SanitizeAndSplitAddress("Debtor", c.raw, c.in);
    EXPECT_EQ(got.Address.Country, c.country) << c.label;
    EXPECT_EQ(got.Address.TownName, c.town) << c.label;
    EXPECT_EQ(got.Address.PostCode, c.post_code) << c.label;
    std::vector<std::string> findings;
    for (const auto& f : got.Findings) {
      // Joining the parts into one string lets a single comparison check number, order and wording
      // of the findings.
      findings.push_back(f.RuleID + " " + f.Severity + " " + f.FieldPath + " " + f.Message);
      EXPECT_FALSE(f.Suggestion.has_value()) << c.label;
    }
    EXPECT_EQ(findings, c.findings) << c.label;
  }
}

// Every field that goes out otherwise than typed is listed for the audit,
// apart from changes of case and blanks.
TEST(SanitizeAndSplitAddress, ListsEveryChangeOnTheWayToLatinX) {
  // Stage and rule are the same for each change, so they are checked here and left out of the text
  // that the cases compare.
  auto changes = [](const SanitizedAddress& got) {
    std::vector<std::string> out;
    for (const auto& c : got.Changes) {
      EXPECT_EQ(c.Stage, "sanitizer:translit");
      EXPECT_EQ(c.RuleID, "GE.LATINX.ADDRESS");
      out.push_back(c.FieldPath + ": " + c.Before + " -> " + c.After);
    }
    return out;
  };
  // The street change is listed after the number has been split off, so its text before is
  // "Königstraße" without the 5. The region Hessen is unchanged and gives no entry. The town comes
  // before the street, whatever the order in the record.
  SanitizedAddress got = SanitizeAndSplitAddress(
      "Creditor", "",
      addr(R"({"street_name": "Königstraße  5", "town_name": "Mörfelden", "country_sub_div": "Hessen",
               "country": "DE"})"));
  EXPECT_EQ(got.Address.StreetName, "Koenigstrasse");
  EXPECT_EQ(got.Address.Building, "5");
  EXPECT_EQ(got.Address.TownName, "Moerfelden");
  EXPECT_EQ(changes(got), (std::vector<std::string>{"Creditor.Address.TownName: Mörfelden -> Moerfelden",
                                                    "Creditor.Address.StreetName: Königstraße -> Koenigstrasse"}));

  got = SanitizeAndSplitAddress("Debtor", "",
                                addr(R"({"street_name": "ჭავჭავაძის გამზ. 12", "town_name": "თბილისი"})"));
  EXPECT_EQ(changes(got), (std::vector<std::string>{"Debtor.Address.TownName: თბილისი -> Tbilisi",
                                                    "Debtor.Address.StreetName: ჭავჭავაძის გამზ. -> CHAVCHAVADZIS Ave"}));

  // Nothing changed but case and blanks: nothing listed.
  got = SanitizeAndSplitAddress("Debtor", "", addr(R"({"street_name": " Main  St 1", "town_name": "tbilisi"})"));
  EXPECT_TRUE(got.Changes.empty());

  // A line parsed for want of street and town is listed as the line.
  got = SanitizeAndSplitAddress("Creditor", "Schloßstraße 3, 80331 München", addr(R"({"country": "DE"})"));
  EXPECT_EQ(got.Address.StreetName, "Schlossstrasse");
  EXPECT_EQ(changes(got), (std::vector<std::string>{
                              "Creditor.RawAddressStr: Schloßstraße 3, 80331 München -> Schlossstrasse 3, 80331 Muenchen"}));
}

TEST(SanitizeAndSplitAddress, FindingsComeInFieldOrderWithIsoTags) {
  // The post code stands before the town in this record, but the findings come as country, town,
  // post code. Lower-case "n/a" and "none" count as placeholders just as capitals do.
  PostalAddress a =
      addr(R"({"street_name": "Main St 1", "post_code": "n/a", "town_name": "none", "country": "Atlantis"})");
  SanitizedAddress got = SanitizeAndSplitAddress("Creditor", "", a);
  // This must be fatal: the lines below index the list and would read past its end if a finding
  // were missing.
  ASSERT_EQ(got.Findings.size(), 3u);
  EXPECT_EQ(got.Findings[0].IsoTag, "PstlAdr/Ctry");
  EXPECT_EQ(got.Findings[1].IsoTag, "PstlAdr/TwnNm");
  EXPECT_EQ(got.Findings[2].IsoTag, "PstlAdr/PstCd");
  EXPECT_EQ(got.Findings[2].FieldPath, "Creditor.Address.PostCode");
}

TEST(SanitizeAndSplitAddress, CutsAndSplits) {
  PostalAddress a;
  a.Country = "DE";
  a.TownName = repeat("Q", 40);
  a.StreetName = repeat("x", 75);
  // Twenty digits against a width of 16: the first sixteen stay in the building and the remaining
  // "7890" moves to an address line, so the overflow is not lost.
  a.Building = "12345678901234567890";
  a.CountrySubDiv = "ბავარია";
  a.Dept = repeat("d", 80);
  // The leading blank is trimmed before the cut; otherwise it would take one of the 16 places and
  // only 15 nines would remain.
  a.PostBox = " " + repeat("9", 20);
  SanitizedAddress got = SanitizeAndSplitAddress("Creditor", "", a);
  EXPECT_EQ(got.Address.TownName, repeat("Q", 35));
  EXPECT_EQ(got.Address.StreetName, repeat("x", 70));
  EXPECT_EQ(got.Address.Building, "1234567890123456");
  EXPECT_EQ(got.Address.AdrLines, std::vector<std::string>{"7890"});
  EXPECT_EQ(got.Address.CountrySubDiv, "BAVARIA");
  EXPECT_EQ(got.Address.Dept, repeat("d", 70));
  EXPECT_EQ(got.Address.PostBox, repeat("9", 16));
  // Five fields are shortened, but only town, building and street leave a record, in that order.
  // Department and post box are cut without one, so code that needs to know of each cut cannot
  // rely on this list alone.
  ASSERT_EQ(got.Truncations.size(), 3u);
  const domain::Truncation& town = got.Truncations[0];
  EXPECT_EQ(town.FieldPath, "Creditor.Address.TownName");
  EXPECT_EQ(town.Original, repeat("Q", 40));
  EXPECT_EQ(town.Kept, repeat("Q", 35));
  // Lengths and limits count characters: 40 typed, 35 kept, with both the full and the kept text
  // in the record.
  EXPECT_EQ(town.OriginalLen, 40);
  EXPECT_EQ(town.Limit, 35);
  EXPECT_EQ(got.Truncations[1].FieldPath, "Creditor.Address.Building");
  EXPECT_EQ(got.Truncations[1].Limit, 16);
  EXPECT_EQ(got.Truncations[2].FieldPath, "Creditor.Address.StreetName");
  EXPECT_EQ(got.Truncations[2].OriginalLen, 75);
  EXPECT_EQ(got.Truncations[2].Limit, 70);
}

TEST(SanitizeAndSplitAddress, BuildingFromStreetAndFloorRoomFromBuilding) {
  // A number at the end of the street moves to an empty building, with a label such as "No." and
  // trailing punctuation removed: "Rustaveli Ave No. 12, " gives "Rustaveli Ave" and "12". Floor
  // and room are copied out of the building, not moved, so "7, floor 3, rm 5" stays whole beside
  // floor 3 and room 5. A floor that was given is not overwritten: 7 stays although the building
  // says floor 3. Placeholders in street or building are emptied.
  struct {
    const char* label;
    PostalAddress in;
    std::string street, building, floor, room;
  } cases[] = {
      {"trailing number", addr(R"({"street_name": "Rustaveli Ave 12", "town_name": "Tbilisi"})"), "Rustaveli Ave", "12",
       "", ""},
      {"building label", addr(R"({"street_name": "Rustaveli Ave No. 12, ", "town_name": "Tbilisi"})"), "Rustaveli Ave",
       "12", "", ""},
      {"Vovizazn street", addr(R"({"street_name": "ჭავჭავაძის გამზ. 12", "town_name": "Tbilisi"})"),
       "CHAVCHAVADZIS Ave", "12", "", ""},
      {"placeholder street", addr(R"({"street_name": "n/a", "building": "NONE", "town_name": "Tbilisi"})"), "", "", "",
       ""},
      {"floor and room read from the building",
       addr(R"({"street_name": "Pekini Ave", "building": "7, floor 3, rm 5", "town_name": "Tbilisi"})"),
       "Pekini Ave", "7, floor 3, rm 5", "3", "5"},
      {"given floor kept",
       addr(R"({"street_name": "Pekini Ave", "building": "41 floor 3", "floor": "7", "town_name": "Tbilisi"})"),
       "Pekini Ave", "41 floor 3", "7", ""},
  };
  for (const auto& c : cases) {
    SanitizedAddress got = SanitizeAndSplitAddress("Debtor", "", c.in);
    EXPECT_EQ(got.Address.StreetName, c.street) << c.label;
    EXPECT_EQ(got.Address.Building, c.building) << c.label;
    EXPECT_EQ(got.Address.Floor, c.floor) << c.label;
    EXPECT_EQ(got.Address.Room, c.room) << c.label;
  }
}

// Stray characters that cleaning drops decide nothing: what the first run
// places is what a second run over its result places again.
TEST(SanitizeAndSplitAddress, StrayCharactersDecideAsTheCleanTextWould) {
  // Whether a field counts as empty must be decided on its cleaned text. A building of "\x1f"
  // cleans to nothing, so the 41 at the end of the street may move into it, once the "\x01" behind
  // that number is gone as well. A street that is a bare number, or a town that is a placeholder,
  // also counts as missing, and then the raw line is used.
  struct {
    const char* label;
    // The rows hold plain C strings, so a zero byte would end a value early; the control
    // characters used here are all non-zero.
    const char *street, *building, *town, *raw;
    const char *want_street, *want_building, *want_town;
  } cases[] = {
      {"a building of stray characters and a street whose number they hid", "Pekini Ave 41\x01", "\x1f", "Tbilisi", "",
       "Pekini Ave", "41", "Tbilisi"},
      {"a street and town of dropped characters leave the raw address to place", "\xEF\xBF\xBD\xEF\xBF\xBD", "",
       "\x01", "Rustaveli Ave 12, Tbilisi", "Rustaveli Ave", "12", "Tbilisi"},
      {"a street of punctuation and control characters, no town", "\",\n\x01", "", "", "Rustaveli Ave 12, Tbilisi",
       "Rustaveli Ave", "12", "Tbilisi"},
      {"a street that is only its number, no town", "12", "", "", "Pekini Ave 41, Tbilisi", "Pekini Ave", "41",
       "Tbilisi"},
      {"a placeholder town and no street", "", "", "N/A", "Pekini Ave 41, Tbilisi", "Pekini Ave", "41", "Tbilisi"},
  };
  for (const auto& c : cases) {
    PostalAddress a;
    a.StreetName = c.street;
    a.Building = c.building;
    a.TownName = c.town;
    SanitizedAddress first = SanitizeAndSplitAddress("Creditor", c.raw, a);
    EXPECT_EQ(first.Address.StreetName, c.want_street) << c.label;
    EXPECT_EQ(first.Address.Building, c.want_building) << c.label;
    EXPECT_EQ(first.Address.TownName, c.want_town) << c.label;
    // The first result goes back in together with the same raw line. With street and town now
    // filled, that line must not be placed again, and a building already split off must stay as it
    // is.
    SanitizedAddress again = SanitizeAndSplitAddress("Creditor", c.raw, first.Address);
    EXPECT_EQ(again.Address.StreetName, first.Address.StreetName) << c.label;
    EXPECT_EQ(again.Address.Building, first.Address.Building) << c.label;
    EXPECT_EQ(again.Address.TownName, first.Address.TownName) << c.label;
  }
}

TEST(MatchCityFromLibrary, Cases) {
  // The wanted match is written as town, region, post code, country. The lookup ignores case and
  // outer blanks and accepts several scripts and spellings. It also finds a whole name inside a
  // longer text, so "ქალაქი ბათუმი" gives Batumi, but an inflected form such as "ბათუმში" gives
  // nothing. A miss is a match with all four fields empty. Foreign cities such as Munich have no
  // region.
  struct {
    std::string town;
    CityMatch want;
  } cases[] = {
      {" tbilisi ", {"Tbilisi", "Tbilisi", "0108", "GE"}},
      {"ТБИЛИСИ", {"Tbilisi", "Tbilisi", "0108", "GE"}},
      {support::ToUpper("ქუთაისი"), {"Kutaisi", "Imereti", "4600", "GE"}},  // Mtavruli capitals
      {"Vake, Tbilisi", {"Tbilisi", "Tbilisi", "0108", "GE"}},
      {"ბათუმში", {"", "", "", ""}},  // inflected: no whole name inside
      {"ქალაქი ბათუმი", {"Batumi", "Adjara", "6010", "GE"}},
      {"Степанцминда (Казбеги)", {"Stepantsminda", "Mtskheta-Mtianeti", "4700", "GE"}},
      {"muenchen", {"Munich", "", "80331", "DE"}},
      {"Dubai", {"Dubai", "", "00000", "AE"}},
      {"Atlantis", {"", "", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    // The result is the raw catalog entry: Dubai comes with 00000, which the sanitizer holds back.
    // "Vake, Tbilisi" gives the city's 0108, as the district plays no part in this lookup.
    CityMatch got = matchCityFromLibrary(c.town);
    EXPECT_EQ(got.TownName, c.want.TownName) << c.town;
    EXPECT_EQ(got.Region, c.want.Region) << c.town;
    EXPECT_EQ(got.PostCode, c.want.PostCode) << c.town;
    EXPECT_EQ(got.Country, c.want.Country) << c.town;
  }
}

TEST(FormatCombinedTBCAddress, JoinsAndCuts) {
  PostalAddress a = addr(
      R"({"street_name": "Rustaveli Ave", "building": "12", "floor": "3", "room": "5", "town_name": "Tbilisi", "country": "GE"})");
  // Country and town lead, so a cut at the end costs street details first. Floor and room get the
  // labels Flr and Rm.
  EXPECT_EQ(FormatCombinedTBCAddress(a), "GE Tbilisi Rustaveli Ave 12 Flr 3 Rm 5");
  EXPECT_EQ(FormatCombinedTBCAddress(PostalAddress{}), "");
  // Cut at 70 characters, then trailing blanks go.
  a.StreetName = repeat("s", 58) + " street";
  EXPECT_EQ(FormatCombinedTBCAddress(a), "GE Tbilisi " + repeat("s", 58));
}

TEST(FirstNonEmptyStr, Cases) {
  // Blank strings are passed over, and the winner comes back trimmed: " a " gives "a".
  EXPECT_EQ(firstNonEmptyStr({"", "  ", " a ", "b"}), "a");
  EXPECT_EQ(firstNonEmptyStr({"", "\t"}), "");
  EXPECT_EQ(firstNonEmptyStr({}), "");
}

}  // namespace
}  // namespace vel::sanitizer
