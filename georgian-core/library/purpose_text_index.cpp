#include "library/purpose_text_index.h"

#include <algorithm>
#include <cstring>

#include "support/strings.h"

namespace vel::library {

namespace {

// 4096 buckets: small enough to build in a fraction of a millisecond and to
// stay in cache, large enough that a bucket holds few unrelated rows.
constexpr uint32_t kBucketBits = 12;

uint32_t bucketAt(std::string_view s, size_t i) {
  uint32_t g;
  std::memcpy(&g, s.data() + i, sizeof g);
  return (g * 2654435761u) >> (32 - kBucketBits);
}

}  // namespace

PurposeTextIndex::PurposeTextIndex(const std::vector<PurposeCodeEntry>& codes) {
  rows_.reserve(codes.size());
  for (size_t row = 0; row < codes.size(); ++row) {
    const PurposeCodeEntry& p = codes[row];
    rows_.push_back({support::ToLower(p.Code), support::ToLower(p.Definition), support::ToLower(p.Name)});
    code_rows_.emplace(rows_.back().code, static_cast<int>(row));
    for (const auto& k : p.Keywords) keywords_.emplace_back(support::ToLower(k), row);
  }

  // Two passes over the texts: count each bucket's rows, then fill them.
  const size_t buckets = size_t{1} << kBucketBits;
  std::vector<int> last_row(buckets);
  auto eachNewBucketRow = [&](auto&& visit) {
    std::fill(last_row.begin(), last_row.end(), -1);
    for (size_t row = 0; row < rows_.size(); ++row) {
      for (std::string_view text : {std::string_view(rows_[row].definition), std::string_view(rows_[row].name)}) {
        for (size_t i = 0; i + 4 <= text.size(); ++i) {
          const uint32_t b = bucketAt(text, i);
          if (last_row[b] == static_cast<int>(row)) continue;
          last_row[b] = static_cast<int>(row);
          visit(b, row);
        }
      }
    }
  };
  bucket_start_.assign(buckets + 1, 0);
  eachNewBucketRow([&](uint32_t b, size_t) { ++bucket_start_[b + 1]; });
  for (size_t b = 0; b < buckets; ++b) bucket_start_[b + 1] += bucket_start_[b];
  bucket_rows_.resize(bucket_start_[buckets]);
  std::vector<uint32_t> next(bucket_start_.begin(), bucket_start_.end() - 1);
  eachNewBucketRow([&](uint32_t b, size_t row) { bucket_rows_[next[b]++] = static_cast<uint16_t>(row); });
}

int PurposeTextIndex::CodeRow(std::string_view token) const {
  auto it = code_rows_.find(std::string(token));
  return it == code_rows_.end() ? -1 : it->second;
}

void PurposeTextIndex::MarkRowsMentioning(std::string_view token, std::vector<char>& hits) const {
  if (token.size() < 4) return;
  // Only rows that hold every four bytes of the token can hold the token;
  // the rarest of its four-byte sequences gives the fewest rows to check.
  uint32_t first = 0, last = 0;
  for (size_t i = 0; i + 4 <= token.size(); ++i) {
    const uint32_t b = bucketAt(token, i);
    const uint32_t lo = bucket_start_[b], hi = bucket_start_[b + 1];
    if (lo == hi) return;
    if (i == 0 || hi - lo < last - first) first = lo, last = hi;
  }
  for (uint32_t k = first; k < last; ++k) {
    const size_t row = bucket_rows_[k];
    const Row& r = rows_[row];
    if (r.definition.find(token) != std::string::npos || r.name.find(token) != std::string::npos) hits[row] = 1;
  }
}

}  // namespace vel::library
