/*
 * Flattens 1C lines or the members of a Balance object into one ordered list of text pairs. Both
 * readers feed a tableBuilder, which settles repeated keys, so later code need not know which
 * format the pairs came from. JSON values pass through balanceValueText, which turns numbers,
 * booleans, nulls and nested values into text, with whole numbers kept as plain digits where
 * possible.
 */
#include "mapper/accounting_key_table.h"

#include <cmath>
#include <map>
#include <unordered_map>

#include "support/goformat.h"
#include "support/json.h"
#include "support/strings.h"

namespace vel::mapper {

namespace {

// Keeps first-appearance order while a repeated key replaces its value.
class tableBuilder {
 public:
  // index_ maps a key to its position in table_, so a repeat overwrites the value in place: A=1,
  // B=2, A=3 gives A=3, B=2. emplace copies the key, which leaves it free to be moved into the
  // table afterwards.
  void Put(std::string key, std::string value) {
    auto [it, fresh] = index_.emplace(key, table_.size());
    if (fresh) {
      table_.emplace_back(std::move(key), std::move(value));
    } else {
      table_[it->second].second = std::move(value);
    }
  }
  AccountingKeyTable Take() { return std::move(table_); }

 private:
  AccountingKeyTable table_;
  std::unordered_map<std::string, size_t> index_;
};

// Integers beyond 15 digits may not survive a double, and identifiers are
// never that long; they keep the float form.
constexpr double kLargestDigitsInteger = 999999999999999.0;

// Numbers within the 15-digit bound become plain digits; larger integers leave their branch
// without returning and reach the float form at the end.
std::string balanceNumberText(const json::Node& v) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(kLargestDigitsInteger)) return std::to_string(u);
  } else if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i >= -static_cast<int64_t>(kLargestDigitsInteger) && i <= static_cast<int64_t>(kLargestDigitsInteger)) {
      return std::to_string(i);
    }
  } else {
    // 2.04876543e8 and 204876543.0 are the same integer as 204876543.
    const double d = v.get<double>();
    // The bound also keeps the cast within int64_t. 0.5 fails the trunc test and takes the float
    // form.
    if (std::trunc(d) == d && std::fabs(d) <= kLargestDigitsInteger) return std::to_string(static_cast<int64_t>(d));
  }
  return support::FormatFloatV(v.get<double>());
}

// Nested objects and arrays never carry a field the import reads; they are
// written in Go's %v style, and only so deep, so that a hostile nesting
// cannot exhaust the stack.
constexpr int kNestedRenderDepth = 16;

std::string balanceValueText(const json::Node& v, int depth) {
  switch (v.type()) {
    case json::Node::value_t::string: return v.get_ref<const std::string&>();
    case json::Node::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case json::Node::value_t::null: return "<nil>";
    case json::Node::value_t::number_integer:
    case json::Node::value_t::number_unsigned:
    case json::Node::value_t::number_float: return balanceNumberText(v);
    case json::Node::value_t::array: {
      // A field's own value is at depth 0, so an array at depth 16 is cut to this marker without
      // visiting its elements. A shallow [1, true, null] becomes "[1 true <nil>]".
      if (depth >= kNestedRenderDepth) return "[...]";
      std::vector<std::string> items;
      for (const auto& e : v) items.push_back(balanceValueText(e, depth + 1));
      return "[" + support::Join(items, " ") + "]";
    }
    case json::Node::value_t::object: {
      if (depth >= kNestedRenderDepth) return "map[...]";
      // Sorting makes the text independent of member order: {"b": 1, "a": "x"} becomes "map[a:x
      // b:1]".
      std::map<std::string, std::string> members;  // %v sorts map keys
      for (auto it = v.begin(); it != v.end(); ++it) members[it.key()] = balanceValueText(it.value(), depth + 1);
      std::vector<std::string> items;
      for (const auto& [k, text] : members) items.push_back(k + ":" + text);
      return "map[" + support::Join(items, " ") + "]";
    }
    default: return "";
  }
}

}  // namespace

AccountingKeyTable read1CExchangeTable(std::string_view text) {
  tableBuilder table;
  size_t start = 0;
  // The last line needs no LF: end is then the text size, start moves one past it and the loop
  // stops. Empty text makes one pass that adds nothing.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = support::TrimSpace(line);
    if (line.empty() || line.front() == '#') continue;
    // Only the first "=" splits, so "A=b=c" gives the value "b=c" and "A=" an empty one. As the
    // line is already trimmed, position 0 is the one case of an empty key.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    table.Put(std::string(support::TrimSpace(line.substr(0, eq))), std::string(support::TrimSpace(line.substr(eq + 1))));
  }
  return table.Take();
}

AccountingKeyTable readBalanceOrderTable(const json::Node& order) {
  const json::Node* object = &order;
  // Only one level is unwrapped. If payment_order is not an object, the outer members are read and
  // it becomes an ordinary entry among them.
  if (auto inner = object->find("payment_order"); inner != object->end() && inner->is_object()) object = &*inner;
  tableBuilder table;
  for (auto it = object->begin(); it != object->end(); ++it) {
    // Keys that differ only in surrounding blanks become one here, and the later value wins.
    table.Put(std::string(support::TrimSpace(it.key())), balanceValueText(it.value(), 0));
  }
  return table.Take();
}

Result<AccountingKeyTable> readBalanceJSONTable(std::string_view text) {
  Result<json::Node> doc = json::Parse(text);
  // The parser's error is passed on without a prefix, because Parse1COrBalancePayload adds
  // "invalid Balance JSON" itself.
  if (!doc.ok()) return doc.error();
  if (!doc->is_object()) return Error{std::string("json: cannot unmarshal ") + json::NodeKind(*doc) + " into map"};
  return readBalanceOrderTable(*doc);
}

}  // namespace vel::mapper
