// The purpose codes' texts as ranking compares them: lower-cased once, with
// an index from every four-byte sequence of a definition or name to the rows
// that contain it, so that a token is compared only with the few rows that
// can hold it. Internal to the library module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/entries.h"

namespace vel::library {

class PurposeTextIndex {
 public:
  explicit PurposeTextIndex(const std::vector<PurposeCodeEntry>& codes);

  size_t size() const { return rows_.size(); }

  // The row whose lower-cased code equals token; -1 when none does.
  int CodeRow(std::string_view token) const;

  // Every keyword of every row, lower-cased, with its row.
  const std::vector<std::pair<std::string, size_t>>& Keywords() const { return keywords_; }

  // Sets hits[row] for every row whose lower-cased definition or name
  // contains token (four bytes or more). hits must have size() elements.
  void MarkRowsMentioning(std::string_view token, std::vector<char>& hits) const;

 private:
  struct Row {
    std::string code;
    std::string definition;
    std::string name;
  };
  std::vector<Row> rows_;
  std::unordered_map<std::string, int> code_rows_;
  std::vector<std::pair<std::string, size_t>> keywords_;
  // Every four bytes of a definition or name, hashed into a bucket that
  // lists the rows holding them (ascending, each once). Rows of other
  // sequences that share the bucket only cost a comparison.
  std::vector<uint32_t> bucket_start_;  // bucket b is [start[b], start[b + 1])
  std::vector<uint16_t> bucket_rows_;
};

}  // namespace vel::library
