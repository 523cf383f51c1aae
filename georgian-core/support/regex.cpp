/*
 * Wraps RE2 searching and deletion; the groups found are views into the searched text, which must
 * outlive them.
 */
#include "support/regex.h"

namespace vel::support {

std::optional<Submatches> FindSubmatch(const RE2& re, std::string_view text) {
  // One more than the capturing groups, since slot 0 holds the whole match.
  const int n = re.NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> pieces(static_cast<size_t>(n));
  if (!re.Match(text, 0, text.size(), RE2::UNANCHORED, pieces.data(), n)) return std::nullopt;
  Submatches m;
  m.start = static_cast<size_t>(pieces[0].data() - text.data());
  m.group.reserve(pieces.size());
  // A null data pointer marks a group that took no part.
  for (const auto& p : pieces) m.group.emplace_back(p.data() == nullptr ? std::string_view() : std::string_view(p));
  return m;
}

std::string RemoveAllMatches(std::string_view text, const RE2& re) {
  std::string out(text);
  RE2::GlobalReplace(&out, re, "");
  return out;
}

}  // namespace vel::support
