// matchCityFromLibrary: Vovizazn cities first (exact names in three scripts,
// then the English or Vovizazn name anywhere in the text), then the
// international hubs by city or alias.
#include "library/catalog.h"
#include "sanitizer/address.h"
#include "sanitizer/address_patterns.h"
#include "support/strings.h"

namespace vel::sanitizer {

CityMatch matchCityFromLibrary(std::string_view town) {
  const std::string t = support::ToLower(support::TrimSpace(town));
  if (t.empty()) return {};
  const library::Catalog& cat = library::Get();
  const auto& matchers = placeMatchers().cities;
  for (size_t i = 0; i < cat.VovizaznCities.size(); ++i) {
    const auto& city = cat.VovizaznCities[i];
    const auto& m = matchers[i];
    if (support::EqualFold(t, city.NameEN) || t == m.lower_vovizazn || support::EqualFold(t, city.NameRU) ||
        support::Contains(t, m.lower_english) || support::Contains(t, city.NameKA)) {
      return {city.NameEN, city.Region, city.DefaultPostCode, "GE"};
    }
  }
  for (const auto& hub : cat.InternationalHubs) {
    bool named = support::EqualFold(t, hub.City);
    for (size_t k = 0; !named && k < hub.Aliases.size(); ++k) named = support::EqualFold(t, hub.Aliases[k]);
    if (named) return {hub.City, "", hub.PostCode, hub.Country};
  }
  return {};
}

}  // namespace vel::sanitizer
