/*
 * Supplies the compiled patterns with which the address parser finds places, post codes, floors,
 * rooms and buildings in a line. The fixed patterns are function-local statics, while the place
 * matchers are built from the catalog on the first call to placeMatchers. Their lists keep the
 * catalog's order with one element per catalog item, because the parser pairs them by index. Place
 * names are first sought as folded substrings, and the regular expression runs only when that
 * succeeds.
 */
#include "sanitizer/address_patterns.h"

#include "library/catalog.h"
#include "support/strings.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace vel::sanitizer {

namespace {

// Quiet options: a long hostile address may exhaust the DFA budget, and
// RE2 then falls back to a slower matcher; that is not worth a log line.
RE2::Options quietOptions() {
  RE2::Options o;
  o.set_log_errors(false);
  return o;
}

std::unique_ptr<RE2> compile(const std::string& pattern) { return std::make_unique<RE2>(pattern, quietOptions()); }

WordMatcher wordAnyCase(const std::string& name) {
  return {compile("(?i)\\b" + RE2::QuoteMeta(name) + "\\b"), foldForSearch(name)};
}

PlaceMatchers buildPlaceMatchers() {
  const library::Catalog& cat = library::Get();
  PlaceMatchers m;
  for (const auto& city : cat.VovizaznCities) {
    CityMatchers c;
    c.english = wordAnyCase(city.NameEN);
    if (!city.NameRU.empty()) {
      // No \b here: RE2 counts only ASCII characters as word characters, so it would not mark the
      // edges of a Cyrillic name. The optional prefix is matched too, so it leaves the line with
      // the name. Without a Russian name the pattern stays null and MayMatch gives false.
      c.russian = {compile("(?i)(?:г\\.\\s*)?" + RE2::QuoteMeta(city.NameRU)), foldForSearch(city.NameRU)};
    }
    c.lower_english = support::ToLower(city.NameEN);
    c.lower_vovizazn = support::ToLower(city.NameKA);
    m.cities.push_back(std::move(c));
  }
  for (const auto& district : cat.TbilisiDistricts) m.districts.push_back(wordAnyCase(district.NameEN));
  for (const auto& hub : cat.InternationalHubs) {
    HubMatchers h;
    h.city = wordAnyCase(hub.City);
    for (const auto& alias : hub.Aliases) {
      // The parser compares this text with a ToLower copy of the line, not a folded one, so it
      // must be lowered the same way.
      h.aliases.push_back({support::ToLower(alias), compile("(?i)" + RE2::QuoteMeta(alias))});
    }
    m.hubs.push_back(std::move(h));
  }
  return m;
}

}  // namespace

const RE2& vovizaznPostCodePattern() {
  // Four digits starting with 0 to 6: "0108" matches, while "7100" and the five-digit "68159" do
  // not.
  static const RE2 re("\\b(01[0-9]{2}|[0-6][0-9]{3})\\b", quietOptions());
  return re;
}

const RE2& ukPostCodePattern() {
  // The space is required: "LS1 4AP" matches, "LS14AP" does not.
  static const RE2 re("(?i)\\b([A-Z]{1,2}[0-9][0-9A-Z]?\\s+[0-9][A-Z]{2})\\b", quietOptions());
  return re;
}

const RE2& genericPostCodePattern() {
  static const RE2 re("\\b([A-Z]{0,2}-?[0-9]{4,6})\\b", quietOptions());
  return re;
}

const RE2& floorPattern() {
  // Each alternative has its own group, so at most one is filled: "3rd floor" puts "3" in the
  // second. Callers read it through firstNonEmptyGroup.
  static const RE2 re(
      "(?i)(?:მე-?\\s*([0-9]+)\\s*სართ(?:ული|\\.)?"
      "|([0-9]+)(?:st|nd|rd|th)?\\s*(?:floor|flr\\.?|fl\\.?)"
      "|(?:floor|flr\\.?|სართული|სართ\\.?|этаж|эт\\.)\\s*№?\\s*([0-9A-Za-z-]+))",
      quietOptions());
  return re;
}

const RE2& roomPattern() {
  // "office" must stand before "off", or "office 5" would match as "off" with "ice" as the room.
  static const RE2 re(
      "(?i)(?:ოფისი|ოფ\\.|ბინა|ბ\\.|ოთახი|office|off\\.?|room|rm\\.?|suite|ste\\.?|apt\\.?|apartment"
      "|оф\\.|офис|кв\\.|пом\\.)\\s*№?\\s*([0-9A-Za-z/-]+)",
      quietOptions());
  return re;
}

const RE2& buildingNamePattern() {
  static const RE2 re(
      "(?i)((?:ბიზნეს\\s*ცენტრი|business\\s*center|tower|plaza|bc|бц)\\s+[A-Za-z0-9ა-ჰА-Яа-я\"-]+)",
      quietOptions());
  return re;
}

const RE2& buildingLabelPattern() {
  static const RE2 re(
      "(?i)(?:№|no\\.?|bldg\\.?|building|house|კორპ\\.?|კორპუსი|შენობა|д\\.|дом)\\s*([0-9A-Za-zა-ჰА-Яа-я/-]+)",
      quietOptions());
  return re;
}

const RE2& trailingNumberPattern() {
  // Anchored to the end of the text, so "Hafenstrasse 12a" gives "12a" but a number followed by
  // more words is left alone.
  static const RE2 re("\\b([0-9]{1,4}[A-Za-zა-ჰА-Яа-я/-]?)\\s*$", quietOptions());
  return re;
}

bool WordMatcher::MayMatch(std::string_view folded_text) const {
  // Both sides must be folded by foldForSearch, otherwise a name the pattern would accept could be
  // ruled out here.
  return pattern != nullptr && support::Contains(folded_text, folded_name);
}

std::string foldForSearch(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  support::ForEachRune(text, [&](char32_t r, size_t, size_t) { support::AppendRune(out, support::SimpleFoldRune(r)); });
  return out;
}

const PlaceMatchers& placeMatchers() {
  static const PlaceMatchers matchers = buildPlaceMatchers();
  return matchers;
}

// Gives an empty view when no group took part, which the parser treats as no floor found.
std::string_view firstNonEmptyGroup(const support::Submatches& m) {
  for (size_t i = 1; i < m.group.size(); ++i) {
    if (!m.group[i].empty()) return m.group[i];
  }
  return {};
}

namespace {
// The fixed patterns are compiled before the first request rather than inside one.
[[maybe_unused]] const bool kCompiled =
    (vovizaznPostCodePattern(), ukPostCodePattern(), genericPostCodePattern(), floorPattern(), roomPattern(),
     buildingNamePattern(), buildingLabelPattern(), trailingNumberPattern(), true);
}  // namespace

}  // namespace vel::sanitizer
