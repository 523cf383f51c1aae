// SanitizeAndSplitAddress and the small address formatters.
#include "library/catalog.h"
#include "sanitizer/address.h"
#include "sanitizer/address_patterns.h"
#include "sanitizer/text.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::sanitizer {

namespace {

using domain::Finding;
using domain::PostalAddress;
using domain::Truncation;

// Widths count characters, not bytes. Those typed size_t are compared with rune counts or passed
// to HeadRunes; those typed int go to SliceRunes, which takes an int.
constexpr size_t kTownWidth = 35;
constexpr size_t kBuildingWidth = 16;
constexpr size_t kStreetWidth = 70;
constexpr size_t kPostCodeWidth = 16;
constexpr int kShortFieldWidth = 35;
constexpr int kLongFieldWidth = 70;
constexpr int kPostBoxWidth = 16;
constexpr size_t kCombinedWidth = 70;

// Joins the role and field into one path, so role "Debtor" with field "TownName" gives
// "Debtor.Address.TownName".
Finding finding(std::string_view role, const char* rule, const char* severity, const char* field, const char* tag,
                std::string message) {
  Finding f;
  f.RuleID = rule;
  f.Severity = severity;
  f.FieldPath = std::string(role) + ".Address." + field;
  f.IsoTag = tag;
  f.Message = std::move(message);
  return f;
}

// The caller passes original_len in characters, because original.size() would count bytes. The
// kept text can be shorter than the limit, since callers trim it after the cut.
Truncation truncation(std::string_view role, const char* field, const std::string& original, const std::string& kept,
                      size_t original_len, size_t limit) {
  return Truncation{std::string(role) + ".Address." + field, original, kept, static_cast<int64_t>(original_len),
                    static_cast<int64_t>(limit)};
}

std::string stripListPunctuation(std::string_view s) { return std::string(support::Trim(s, ", ;")); }

// Notes a field whose text was changed on its way out; a change of case or
// of blanks alone is none.
void noteChange(std::string_view role, const char* field, std::string_view given, const std::string& sent,
                std::vector<domain::DecisionStep>& changes) {
  // Transliteration collapses blanks, so the given text is collapsed too before the two are
  // compared; otherwise a double blank alone would count as a change.
  std::string before = support::CollapseSpaces(given);
  if (support::EqualFold(before, sent)) return;
  changes.push_back(domain::DecisionStep{kStageTransliteration, std::string(role) + ".Address." + field,
                                         std::move(before), sent, kRuleAddressLatinX});
}

// Converts one field and records the change in one step. Empty text stays empty and leaves no
// record.
std::string latinField(std::string_view role, const char* field, std::string_view text,
                       std::vector<domain::DecisionStep>& changes) {
  std::string latin = TransliterateToLatinX(text);
  noteChange(role, field, text, latin, changes);
  return latin;
}

// Splits the building number off a street that carries it ("Rustaveli Ave 12").
void splitBuildingFromStreet(std::string& street, std::string& building) {
  // A labelled number takes precedence; a bare trailing number is tried only when no label is
  // found. When neither matches, both strings stay as they were.
  if (auto m = support::FindSubmatch(buildingLabelPattern(), street)) {
    // The building is copied out before the street is overwritten, because the match was made on
    // the street's text.
    building = std::string(support::TrimSpace(m->group[1]));
    street = std::string(support::TrimSpace(support::RemoveAllMatches(street, buildingLabelPattern())));
  } else if (auto t = support::FindSubmatch(trailingNumberPattern(), street)) {
    building = std::string(support::TrimSpace(t->group[1]));
    street = std::string(support::TrimSpace(std::string_view(street).substr(0, t->start)));
  }
}

// The address's own fields cleaned, cut and completed.
SanitizedAddress sanitizeFields(std::string_view role, std::string_view raw_address, PostalAddress address) {
  // The order of the steps matters: the country is settled first, a matched town may then complete
  // it, and the post code check relies on both. Street and building are split before they are
  // transliterated, and cut last.
  const library::Catalog& cat = library::Get();
  SanitizedAddress out;
  PostalAddress& a = out.Address;
  a = std::move(address);

  // Country.
  const std::string country_text(support::TrimSpace(a.Country));
  // An empty result means the text names no known country. Vovizazn letters in the town, street or
  // raw line then decide for GE, even if some other country text was given.
  std::string country = cat.ResolveCountry(country_text);
  if (country.empty() && ContainsVovizaznLetter(a.TownName + a.StreetName + std::string(raw_address))) {
    country = "GE";
  }
  // A missing country is no finding; only a given text that stayed unresolved blocks.
  if (!country_text.empty() && country.empty()) {
    out.Findings.push_back(finding(role, "GE.PMPG.COUNTRY_INVALID", domain::kSeverityBlock, "Country",
                                   "PstlAdr/Ctry",
                                   "Country " + support::Quote(country_text) +
                                       " is not a valid ISO 3166-1 alpha-2 code (249 countries)"));
  }
  // This also clears an unresolved text, which lets a matched town supply the country further
  // down.
  a.Country = country;

  // Town.
  std::string town(support::TrimSpace(a.TownName));
  // A filler written in another script (Cyrillic Н/А) is still a filler once
  // transliterated, and must not reach the message as a town.
  if (IsForbiddenPlaceholder(town) || IsForbiddenPlaceholder(TransliterateToLatinX(town))) {
    out.Findings.push_back(finding(role, "GE.PMPG.PLACEHOLDER_TOWN", domain::kSeverityBlock, "TownName",
                                   "PstlAdr/TwnNm",
                                   "TownName " + support::Quote(town) + " is a forbidden PMPG placeholder"));
    // With the town cleared, the city lookup finds nothing and the field goes out empty.
    town.clear();
  }
  // The lookup gets the town before transliteration, because it also compares names in their own
  // scripts.
  const CityMatch city = matchCityFromLibrary(town);
  const bool town_matched = !city.TownName.empty();
  if (town_matched) {
    // The catalog only fills gaps: a country or region already present is kept, even when the
    // matched city has another.
    if (a.Country.empty()) a.Country = city.Country;
    if (a.CountrySubDiv.empty() && !city.Region.empty()) a.CountrySubDiv = city.Region;
    // The catalog name replaces the whole town text. A city name found inside a longer text
    // therefore drops the rest, and this record is what keeps it visible.
    noteChange(role, "TownName", town, city.TownName, out.Changes);
    town = city.TownName;
  } else {
    town = latinField(role, "TownName", town, out.Changes);
  }
  // The length is taken after transliteration, which can lengthen text: ten letters щ become 40
  // characters, of which 35 are kept.
  if (const size_t len = support::RuneCount(town); len > kTownWidth) {
    std::string kept(support::TrimSpace(support::HeadRunes(town, kTownWidth)));
    out.Truncations.push_back(truncation(role, "TownName", town, kept, len, kTownWidth));
    town = std::move(kept);
  }
  a.TownName = town;

  // Post code.
  std::string post_code(support::TrimSpace(a.PostCode));
  // A filler post code such as 00000 is removed with a warning only, whereas a filler town blocks.
  if (IsForbiddenPlaceholder(post_code)) {
    out.Findings.push_back(finding(role, "GE.PMPG.PLACEHOLDER_POSTCODE", domain::kSeverityWarn, "PostCode",
                                   "PstlAdr/PstCd",
                                   "Forbidden placeholder postal code " + support::Quote(post_code) + " stripped"));
    post_code.clear();
  }
  // The filler check above has already run, so a catalog code of 00000 must be held back here or
  // it would reach the message.
  if (post_code.empty() && town_matched && !city.PostCode.empty() && city.PostCode != "00000" &&
      (a.Country == city.Country || a.Country == "GE")) {
    post_code = city.PostCode;
  }
  a.PostCode = std::string(support::HeadRunes(post_code, kPostCodeWidth));
  // Runs on the cut code, so the warning quotes what is sent. An empty code or a country without a
  // listed shape passes; for GE, 0108 passes and 123 is reported. The code is kept either way.
  if (!PostCodeFitsCountry(a.PostCode, a.Country)) {
    out.Findings.push_back(finding(role, "GE.PMPG.POSTCODE_SHAPE", domain::kSeverityWarn, "PostCode", "PstlAdr/PstCd",
                                   "Post code " + support::Quote(a.PostCode) + " does not have the shape of a " +
                                       a.Country + " post code"));
  }

  // Street and building.
  std::string street(support::TrimSpace(a.StreetName));
  std::string building(support::TrimSpace(a.Building));
  // Fillers in street and building are dropped without a finding.
  if (IsForbiddenPlaceholder(street)) street.clear();
  if (IsForbiddenPlaceholder(building)) building.clear();
  // Floor and room are read from the building text only when their own fields are empty. The
  // building keeps its full text, and the patterns see it before transliteration.
  if (a.Floor.empty() && !building.empty()) {
    if (auto m = support::FindSubmatch(floorPattern(), building)) a.Floor = TransliterateToLatinX(firstNonEmptyGroup(*m));
  }
  if (a.Room.empty() && !building.empty()) {
    if (auto m = support::FindSubmatch(roomPattern(), building)) a.Room = TransliterateToLatinX(m->group[1]);
  }
  if (building.empty() && !street.empty()) splitBuildingFromStreet(street, building);
  // Punctuation is stripped first because splitting off a number can leave a comma at the end of
  // the street.
  street = latinField(role, "StreetName", stripListPunctuation(street), out.Changes);
  building = latinField(role, "Building", stripListPunctuation(building), out.Changes);
  // Cleaning can empty a building of stray characters, or bare a number the
  // street's raw text hid behind them; the split is decided again on the
  // clean text, as the next validation of this payment would decide it.
  if (building.empty() && !street.empty()) {
    // A building of "*" shows the case: it is not empty, so the first split is skipped, but the
    // Latin X filter drops the character and the street has to be searched again.
    splitBuildingFromStreet(street, building);
    street = TransliterateToLatinX(stripListPunctuation(street));
    building = TransliterateToLatinX(stripListPunctuation(building));
  }

  // The other fields, cut without records.
  a.BuildingName = SliceRunes(a.BuildingName, kShortFieldWidth);
  a.Floor = SliceRunes(a.Floor, kLongFieldWidth);
  a.Room = SliceRunes(a.Room, kLongFieldWidth);
  // Converted first and cut second, so the width holds for the text that is sent. The change
  // record keeps the uncut text.
  a.TownLocation = SliceRunes(latinField(role, "TownLocation", a.TownLocation, out.Changes), kShortFieldWidth);
  a.DistrictName = SliceRunes(latinField(role, "DistrictName", a.DistrictName, out.Changes), kShortFieldWidth);
  a.CountrySubDiv = SliceRunes(latinField(role, "CountrySubDiv", a.CountrySubDiv, out.Changes), kShortFieldWidth);
  a.Dept = SliceRunes(a.Dept, kLongFieldWidth);
  a.SubDept = SliceRunes(a.SubDept, kLongFieldWidth);
  a.PostBox = SliceRunes(a.PostBox, kPostBoxWidth);

  // What does not fit moves to an address line: of 20 characters, the first 16 stay and the last 4
  // are appended to AdrLines.
  if (const size_t len = support::RuneCount(building); len > kBuildingWidth) {
    std::string_view head = support::HeadRunes(building, kBuildingWidth);
    std::string kept(support::TrimSpace(head));
    // The overflow starts at the end of the untrimmed head. The length of the trimmed text would
    // be too short whenever the cut falls after a blank.
    std::string_view overflow = support::TrimSpace(std::string_view(building).substr(head.size()));
    if (!overflow.empty()) a.AdrLines.emplace_back(overflow);
    out.Truncations.push_back(truncation(role, "Building", building, kept, len, kBuildingWidth));
    building = std::move(kept);
  }
  // Unlike the building, a street's overflow is not carried to an address line; the full text
  // remains only in the truncation record.
  if (const size_t len = support::RuneCount(street); len > kStreetWidth) {
    std::string kept(support::TrimSpace(support::HeadRunes(street, kStreetWidth)));
    out.Truncations.push_back(truncation(role, "StreetName", street, kept, len, kStreetWidth));
    street = std::move(kept);
  }
  a.StreetName = std::move(street);
  a.Building = std::move(building);
  return out;
}

}  // namespace

SanitizedAddress SanitizeAndSplitAddress(std::string_view role, std::string_view raw_address,
                                         PostalAddress address) {
  // Copied before the address is moved away, since the second pass needs the country as it was
  // given.
  const std::string country = address.Country;
  SanitizedAddress out = sanitizeFields(role, raw_address, std::move(address));
  // Whether street and town are there is decided on what cleaning left of
  // them (stray characters, placeholders, a number split off as the
  // building), as any later validation of the cleaned payment decides it.
  if (out.Address.StreetName.empty() && out.Address.TownName.empty() && !support::TrimSpace(raw_address).empty()) {
    // The second pass replaces the whole first result, including its findings, truncations and
    // changes, so only those of the parsed address are returned.
    out = sanitizeFields(role, raw_address, ParseAndPlaceRawAddress(raw_address, country));
    // The parser wrote the fields in Latin X already; what it changed shows
    // against the line it was given.
    const std::string latin_line = TransliterateToLatinX(raw_address);
    if (std::string line = support::CollapseSpaces(raw_address); !support::EqualFold(line, latin_line)) {
      // Inserted at the front so that the change to the raw line comes before the changes to
      // single fields.
      out.Changes.insert(out.Changes.begin(),
                         domain::DecisionStep{kStageTransliteration, std::string(role) + ".RawAddressStr",
                                              std::move(line), latin_line, kRuleAddressLatinX});
    }
  }
  return out;
}

// Empty fields are skipped, so no double blanks arise: GE, Tbilisi, Rustaveli Ave, 12 and floor 3
// give "GE Tbilisi Rustaveli Ave 12 Flr 3".
std::string FormatCombinedTBCAddress(const PostalAddress& a) {
  std::vector<std::string> parts;
  for (const std::string* field : {&a.Country, &a.TownName, &a.StreetName, &a.Building}) {
    if (!field->empty()) parts.push_back(*field);
  }
  if (!a.Floor.empty()) parts.push_back("Flr " + a.Floor);
  if (!a.Room.empty()) parts.push_back("Rm " + a.Room);
  std::string line = support::Join(parts, " ");
  // The cut takes from the end, so room and floor are lost first. It may fall inside a word, and a
  // blank left at the end is removed.
  if (support::RuneCount(line) > kCombinedWidth) {
    line = std::string(support::TrimRight(support::HeadRunes(line, kCombinedWidth), " "));
  }
  return line;
}

// The caller's order is the order of preference. Blank texts count as empty, and the result is a
// trimmed copy.
std::string firstNonEmptyStr(std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts) {
    std::string_view trimmed = support::TrimSpace(t);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return "";
}

}  // namespace vel::sanitizer
