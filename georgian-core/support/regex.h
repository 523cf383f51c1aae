// Go regexp-style helpers over RE2: the first match with its groups, and
// the text with every match deleted.
#pragma once

#include <re2/re2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::support {

struct Submatches {
  size_t start = 0;                     // byte offset of the whole match
  std::vector<std::string_view> group;  // [0] the whole match; "" for a group that took no part
};

// The leftmost-first match of `re` in `text`, or nothing.
std::optional<Submatches> FindSubmatch(const RE2& re, std::string_view text);

// `text` with every non-overlapping match of `re` removed.
std::string RemoveAllMatches(std::string_view text, const RE2& re);

}  // namespace vel::support
