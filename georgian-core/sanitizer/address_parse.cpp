// ParseAndPlaceRawAddress: each step recognises one kind of piece in the
// remaining text, fills its field and removes the piece, so that what is left
// at the end is the street.
#include <algorithm>

#include "library/catalog.h"
#include "sanitizer/address.h"
#include "sanitizer/address_patterns.h"
#include "sanitizer/text.h"
#include "support/strings.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace vel::sanitizer {

namespace {

using domain::PostalAddress;

// Calls f(part) for every comma-separated part of text, without copying.
template <class F>
void forEachCommaPart(std::string_view text, F&& f) {
  for (size_t start = 0;;) {
    size_t comma = text.find(',', start);
    f(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

// Appends a part to a ", "-joined list.
void appendPart(std::string& list, bool& first, std::string_view part) {
  if (!first) list += ", ";
  list.append(part);
  first = false;
}

std::string removeFirst(std::string_view text, std::string_view piece) {
  size_t at = text.find(piece);
  if (at == std::string_view::npos || piece.empty()) return std::string(text);
  std::string out(text.substr(0, at));
  out.append(text.substr(at + piece.size()));
  return out;
}

// Parts of the line that name a country (more than two characters, so that
// a code such as DE stays in the text) set the country and leave the line.
std::string takeCountryParts(const library::Catalog& cat, const std::string& rest, PostalAddress& a) {
  std::string kept;
  bool first = true;
  forEachCommaPart(rest, [&](std::string_view part) {
    std::string_view p = support::TrimSpace(part);
    if (!p.empty()) {
      std::string code = cat.ResolveCountry(p);
      if (!code.empty() && support::RuneCount(p) > 2) {
        if (a.Country.empty()) a.Country = code;
        return;
      }
    }
    appendPart(kept, first, p);
  });
  return kept;
}

void takeVovizaznCity(const library::Catalog& cat, std::string& rest, PostalAddress& a) {
  const auto& matchers = placeMatchers().cities;
  const std::string folded = foldForSearch(rest);
  for (size_t i = 0; i < cat.VovizaznCities.size(); ++i) {
    const auto& city = cat.VovizaznCities[i];
    const auto& m = matchers[i];
    auto place = [&](bool country_always) {
      a.TownName = city.NameEN;
      a.CountrySubDiv = city.Region;
      if (a.PostCode.empty()) a.PostCode = city.DefaultPostCode;
      if (country_always || a.Country.empty()) a.Country = "GE";
    };
    if (support::Contains(rest, city.NameKA)) {
      place(true);
      rest = support::ReplaceAll(rest, "ქ. " + city.NameKA, "");
      rest = support::ReplaceAll(rest, "ქ." + city.NameKA, "");
      rest = support::ReplaceAll(rest, city.NameKA, "");
      return;
    }
    if (m.english.MayMatch(folded) && RE2::PartialMatch(rest, *m.english.pattern)) {
      place(false);
      rest = support::RemoveAllMatches(rest, *m.english.pattern);
      return;
    }
    if (m.russian.MayMatch(folded) && RE2::PartialMatch(rest, *m.russian.pattern)) {
      place(true);
      rest = support::RemoveAllMatches(rest, *m.russian.pattern);
      return;
    }
  }
}

void takeTbilisiDistrict(const library::Catalog& cat, std::string& rest, PostalAddress& a) {
  const auto& matchers = placeMatchers().districts;
  const std::string folded = foldForSearch(rest);
  for (size_t i = 0; i < cat.TbilisiDistricts.size(); ++i) {
    const auto& district = cat.TbilisiDistricts[i];
    auto place = [&](bool country_always) {
      a.TownLocation = district.NameEN;
      if (a.TownName.empty()) a.TownName = "Tbilisi";
      a.PostCode = district.PostCode;  // more precise than a city default
      if (country_always || a.Country.empty()) a.Country = "GE";
    };
    if (support::Contains(rest, district.NameKA)) {
      place(true);
      rest = support::ReplaceAll(rest, district.NameKA, "");
      return;
    }
    const WordMatcher& english = matchers[i];
    if (english.MayMatch(folded) && RE2::PartialMatch(rest, *english.pattern)) {
      place(false);
      rest = support::RemoveAllMatches(rest, *english.pattern);
      return;
    }
  }
}

void takeInternationalHub(const library::Catalog& cat, std::string& rest, PostalAddress& a) {
  const auto& matchers = placeMatchers().hubs;
  const std::string folded = foldForSearch(rest);
  const std::string lower_rest = support::ToLower(rest);
  for (size_t i = 0; i < cat.InternationalHubs.size(); ++i) {
    const auto& hub = cat.InternationalHubs[i];
    const auto& m = matchers[i];
    bool found = false;
    if (m.city.MayMatch(folded) && RE2::PartialMatch(rest, *m.city.pattern)) {
      rest = support::RemoveAllMatches(rest, *m.city.pattern);
      found = true;
    } else {
      for (const auto& alias : m.aliases) {
        if (support::Contains(lower_rest, alias.lower)) {
          rest = support::RemoveAllMatches(rest, *alias.any_case);
          found = true;
          break;
        }
      }
    }
    if (!found) continue;
    a.TownName = hub.City;
    if (a.Country.empty()) a.Country = hub.Country;
    if (a.PostCode.empty() && hub.PostCode != "00000") a.PostCode = hub.PostCode;
    return;
  }
}

void takeFloorRoomAndBuildingName(std::string& rest, PostalAddress& a) {
  if (auto m = support::FindSubmatch(floorPattern(), rest)) {
    std::string_view floor = firstNonEmptyGroup(*m);
    if (!floor.empty()) {
      a.Floor = TransliterateToLatinX(floor);
      rest = removeFirst(rest, m->group[0]);
    }
  }
  if (auto m = support::FindSubmatch(roomPattern(), rest)) {
    a.Room = TransliterateToLatinX(m->group[1]);
    rest = removeFirst(rest, m->group[0]);
  }
  if (auto m = support::FindSubmatch(buildingNamePattern(), rest)) {
    a.BuildingName = TransliterateToLatinX(m->group[1]);
    rest = removeFirst(rest, m->group[0]);
  }
}

constexpr size_t kNotFound = std::string::npos;

// Takes the post code out of the line; gives where it stood, or kNotFound.
size_t takePostCode(std::string& rest, PostalAddress& a) {
  if (auto m = support::FindSubmatch(ukPostCodePattern(), rest)) {
    a.PostCode = support::ToUpper(support::TrimSpace(m->group[1]));
    const size_t at = rest.find(m->group[1]);
    rest = removeFirst(rest, m->group[1]);
    return at;
  }
  const RE2& re = a.Country == "GE" ? vovizaznPostCodePattern() : genericPostCodePattern();
  if (auto m = support::FindSubmatch(re, rest); m && !IsForbiddenPlaceholder(m->group[1])) {
    a.PostCode = std::string(m->group[1]);
    const size_t at = rest.find(m->group[1]);
    rest = removeFirst(rest, m->group[1]);
    return at;
  }
  return kNotFound;
}

// Words that can name a town: a letter, no digit, more than two characters
// (a two-letter part is a country code, and stays in the street).
bool isTownText(std::string_view text) {
  if (support::RuneCount(text) < 3) return false;
  bool letter = false;
  bool digit = false;
  support::ForEachRune(text, [&](char32_t r, size_t, size_t) {
    letter = letter || support::IsLetterRune(r);
    digit = digit || support::IsDigitRune(r);
  });
  return letter && !digit;
}

void takeTown(std::string& rest, size_t from, size_t to, PostalAddress& a) {
  a.TownName = std::string(support::TrimSpace(std::string_view(rest).substr(from, to - from)));
  rest.erase(from, to - from);
}

// A town the catalog does not know is read from the line's own layout: the
// words beside the post code in its part ("68159 Mannheim", "Leeds LS1 4AP"),
// else, abroad, a last part of words after the street ("Hafenstrasse 12,
// Mannheim"). Nothing else in the line names the town, so without this the
// town would be left to guesses from elsewhere.
void takeTownBesidePostCode(std::string& rest, size_t post_code_at, PostalAddress& a) {
  if (post_code_at != kNotFound) {
    post_code_at = std::min(post_code_at, rest.size());
    const size_t comma_before = post_code_at == 0 ? kNotFound : rest.rfind(',', post_code_at - 1);
    const size_t part_start = comma_before == kNotFound ? 0 : comma_before + 1;
    const size_t part_end = std::min(rest.find(',', post_code_at), rest.size());
    if (isTownText(support::TrimSpace(std::string_view(rest).substr(post_code_at, part_end - post_code_at)))) {
      takeTown(rest, post_code_at, part_end, a);
      return;
    }
    if (part_start > 0 &&
        isTownText(support::TrimSpace(std::string_view(rest).substr(part_start, post_code_at - part_start)))) {
      takeTown(rest, part_start, post_code_at, a);
      return;
    }
  }
  if (a.Country.empty() || a.Country == "GE") return;
  const size_t end = rest.find_last_not_of(" ,");
  if (end == kNotFound) return;
  const size_t comma = rest.rfind(',', end);
  if (comma == kNotFound || support::TrimSpace(std::string_view(rest).substr(0, comma)).empty()) return;
  if (isTownText(support::TrimSpace(std::string_view(rest).substr(comma + 1, end + 1 - comma - 1)))) {
    takeTown(rest, comma + 1, end + 1, a);
  }
}

void takeBuilding(std::string& rest, PostalAddress& a) {
  if (auto m = support::FindSubmatch(buildingLabelPattern(), rest)) {
    a.Building = TransliterateToLatinX(support::TrimSpace(m->group[1]));
    rest = removeFirst(rest, m->group[0]);
  } else if (auto t = support::FindSubmatch(trailingNumberPattern(), rest)) {
    a.Building = TransliterateToLatinX(support::TrimSpace(t->group[1]));
    rest.resize(t->start);
  }
}

// What is left, less empty parts and stray city abbreviations, is the street.
void takeStreet(const std::string& rest, PostalAddress& a) {
  std::string kept;
  bool first = true;
  forEachCommaPart(rest, [&](std::string_view part) {
    std::string_view p = support::Trim(part, " .;-/");
    if (p.empty() || support::EqualFold(p, "ქ") || support::EqualFold(p, "г")) return;
    appendPart(kept, first, p);
  });
  a.StreetName = TransliterateToLatinX(kept);
}

}  // namespace

PostalAddress ParseAndPlaceRawAddress(std::string_view raw_address, std::string_view country_hint) {
  const library::Catalog& cat = library::Get();
  PostalAddress a;
  a.Country = cat.ResolveCountry(country_hint);
  std::string_view trimmed = support::TrimSpace(raw_address);
  if (trimmed.empty()) return a;

  std::string rest = takeCountryParts(cat, std::string(trimmed), a);
  takeVovizaznCity(cat, rest, a);
  takeTbilisiDistrict(cat, rest, a);
  if (a.TownName.empty()) takeInternationalHub(cat, rest, a);
  takeFloorRoomAndBuildingName(rest, a);
  const size_t post_code_at = takePostCode(rest, a);
  if (a.TownName.empty()) takeTownBesidePostCode(rest, post_code_at, a);
  takeBuilding(rest, a);
  takeStreet(rest, a);

  if (a.Country.empty() && ContainsVovizaznLetter(raw_address)) a.Country = "GE";
  if (a.TownName.empty() && a.Country == "GE") {
    a.TownName = "Tbilisi";
    if (a.PostCode.empty()) a.PostCode = "0108";
  }
  // The sanitizing pass cuts the fields to their widths; its records are of
  // no use to a parse on its own.
  return SanitizeAndSplitAddress("Parsed", "", std::move(a)).Address;
}

}  // namespace vel::sanitizer
