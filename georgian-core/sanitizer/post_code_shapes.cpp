// The shape of a post code in the countries the terminal pays to most: a
// code that does not have its country's shape is reported, not changed,
// because a doubled or mistyped code sends letters astray.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "re2/re2.h"
#include "sanitizer/address.h"

namespace vel::sanitizer {

namespace {

using ShapeTable = std::map<std::string, std::unique_ptr<const RE2>, std::less<>>;

// Compiled once, on first use.
const ShapeTable& shapes() {
  static const ShapeTable table = [] {
    const std::pair<const char*, const char*> rows[] = {
        {"GE", "[0-9]{4}"},          {"DE", "[0-9]{5}"},          {"FR", "[0-9]{5}"},
        {"IT", "[0-9]{5}"},          {"ES", "[0-9]{5}"},          {"TR", "[0-9]{5}"},
        {"AT", "[0-9]{4}"},          {"CH", "[0-9]{4}"},          {"AM", "[0-9]{4}"},
        {"PL", "[0-9]{2}-[0-9]{3}"}, {"NL", "[0-9]{4} ?[A-Za-z]{2}"}, {"CN", "[0-9]{6}"},
        {"KZ", "[0-9]{6}"},          {"AZ", "(AZ ?)?[0-9]{4}"},   {"US", "[0-9]{5}(-[0-9]{4})?"},
        {"GB", "[A-Za-z]{1,2}[0-9][0-9A-Za-z]? ?[0-9][A-Za-z]{2}"},
    };
    ShapeTable out;
    for (const auto& [country, shape] : rows) out.emplace(country, std::make_unique<const RE2>(shape));
    return out;
  }();
  return table;
}

}  // namespace

bool PostCodeFitsCountry(std::string_view post_code, std::string_view country) {
  const auto it = shapes().find(country);
  if (post_code.empty() || it == shapes().end()) return true;
  return RE2::FullMatch(re2::StringPiece(post_code.data(), post_code.size()), *it->second);
}

}  // namespace vel::sanitizer
