// The address parser and the sanitizing pass on arbitrary bytes: no crash,
// no hang, and every field within its message width.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sanitizer/address.h"
#include "support/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkWidths(const vel::domain::PostalAddress& a) {
  using vel::support::RuneCount;
  check(RuneCount(a.TownName) <= 35 && RuneCount(a.Building) <= 16 && RuneCount(a.StreetName) <= 70);
  check(RuneCount(a.PostCode) <= 16 && RuneCount(a.BuildingName) <= 35 && RuneCount(a.TownLocation) <= 35);
  check(RuneCount(a.Floor) <= 70 && RuneCount(a.Room) <= 70 && RuneCount(a.CountrySubDiv) <= 35);
}

}  // namespace

// The input is "hint \0 raw address"; without a NUL byte all of it is the address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nul = in.find('\0');
  const std::string_view hint = nul == std::string_view::npos ? std::string_view() : in.substr(0, nul);
  const std::string_view raw = nul == std::string_view::npos ? in : in.substr(nul + 1);

  const vel::domain::PostalAddress parsed = vel::sanitizer::ParseAndPlaceRawAddress(raw, hint);
  checkWidths(parsed);
  vel::sanitizer::FormatCombinedTBCAddress(parsed);

  // The same bytes as an already structured address.
  vel::domain::PostalAddress given;
  given.StreetName = std::string(raw);
  given.Building = std::string(hint);
  given.TownName = std::string(hint);
  given.PostCode = std::string(raw.substr(0, 20));
  given.Country = std::string(hint);
  const auto sanitized = vel::sanitizer::SanitizeAndSplitAddress("Creditor", raw, given);
  checkWidths(sanitized.Address);
  check(vel::support::RuneCount(vel::sanitizer::FormatCombinedTBCAddress(sanitized.Address)) <= 70);
  vel::sanitizer::matchCityFromLibrary(raw);
  return 0;
}
