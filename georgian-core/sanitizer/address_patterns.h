// The patterns of the address parser: the fixed ones, compiled before the
// first request, and the per-city, per-district and per-hub ones, built once
// from the catalog on first use. Internal to the sanitizer module.
#pragma once

#include <re2/re2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/regex.h"

namespace vel::sanitizer {

const RE2& vovizaznPostCodePattern();  // 0100-0199 or 0000-6999
const RE2& ukPostCodePattern();
const RE2& genericPostCodePattern();
const RE2& floorPattern();  // three alternatives, one group each
const RE2& roomPattern();
const RE2& buildingNamePattern();
const RE2& buildingLabelPattern();
const RE2& trailingNumberPattern();

// Index-aligned with the catalog's VovizaznCities, TbilisiDistricts and
// InternationalHubs. A case-insensitive pattern is only run when its name's
// folded form occurs in the folded text (see foldForSearch): a plain
// substring search that skips nearly all of them on ordinary addresses and
// keeps long hostile ones from costing a full scan per pattern.
struct WordMatcher {
  std::unique_ptr<RE2> pattern;
  std::string folded_name;
  bool MayMatch(std::string_view folded_text) const;
};
struct CityMatchers {
  WordMatcher english;  // \b name \b, any case
  WordMatcher russian;  // optional "г." then the name, any case; no pattern without a Russian name
  std::string lower_english;
  std::string lower_vovizazn;
};
struct HubAlias {
  std::string lower;
  std::unique_ptr<RE2> any_case;
};
struct HubMatchers {
  WordMatcher city;  // \b city \b, any case
  std::vector<HubAlias> aliases;
};
struct PlaceMatchers {
  std::vector<CityMatchers> cities;
  std::vector<WordMatcher> districts;  // \b English name \b, any case
  std::vector<HubMatchers> hubs;
};
const PlaceMatchers& placeMatchers();

// The text with every character replaced by its canonical simple case fold.
// Two texts that a case-insensitive pattern takes as equal fold to the same
// text, so a name whose fold is absent from the folded text cannot match.
std::string foldForSearch(std::string_view text);

// The first group of the floor pattern that took part in the match.
std::string_view firstNonEmptyGroup(const support::Submatches& m);

}  // namespace vel::sanitizer
