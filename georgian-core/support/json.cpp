/*
 * Holds the parts of the JSON codec that need no templates: parsing text into a document, matching
 * keys, and recording the first decoding error in the DecodeState that a whole decode shares.
 */
#include "support/json.h"

#include "support/strings.h"
#include "support/utf8.h"

namespace vel::json {

const char* NodeKind(const Node& n) {
  switch (n.type()) {
    case Node::value_t::object: return "object";
    case Node::value_t::array: return "array";
    case Node::value_t::string: return "string";
    case Node::value_t::boolean: return "bool";
    case Node::value_t::number_integer:
    case Node::value_t::number_unsigned:
    case Node::value_t::number_float: return "number";
    default: return "null";
  }
}

void DecodeState::Fail(const Node& n, std::string_view want) {
  // Later errors are ignored, so decoding can carry on and still report the first. With the path
  // items, id, a string gives "json: cannot unmarshal string into field items.id of type int64";
  // list positions are not part of the path.
  if (first_error) return;
  std::string where = path.empty() ? std::string("value") : "field " + support::Join(path, ".");
  first_error = Error{std::string("json: cannot unmarshal ") + NodeKind(n) + " into " + where + " of type " +
                      std::string(want)};
}

void decodeOne(const Node& n, support::Timestamp& out, DecodeState& st) {
  if (n.is_null()) return;
  if (!n.is_string()) {
    st.Fail(n, "time");
    return;
  }
  auto t = support::ParseRFC3339(n.get_ref<const std::string&>());
  if (!t.ok()) {
    // The time parser's own error is kept here, without the field path, and out keeps its old
    // value.
    if (!st.first_error) st.first_error = t.error();
    return;
  }
  out = *t;
}

bool KeyMatches(std::string_view json_key, std::string_view field_key, bool exact) {
  return exact ? json_key == field_key : support::EqualFold(json_key, field_key);
}

Result<Node> Parse(std::string_view text) {
  if (support::TrimSpace(text).empty()) return Error{"EOF"};
  // Declared outside the if because text views it during the parse; byte offsets in errors then
  // count in the cleaned text.
  std::string cleaned;
  if (!support::ValidUTF8(text)) {
    cleaned = support::ToValidUTF8(text);
    text = cleaned;
  }
  try {
    return Node::parse(text.begin(), text.end());
  } catch (const Node::parse_error& e) {
    if (e.byte >= text.size()) return Error{"unexpected EOF"};
    std::string what = e.what();
    // Keep the parser's own description after its "[json.exception...] " prefix.
    size_t colon = what.find(": ");
    std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
    return Error{"invalid JSON at byte " + std::to_string(e.byte) + ": " + detail};
  } catch (const std::exception& e) {
    return Error{std::string("invalid JSON: ") + e.what()};
  }
}

}  // namespace vel::json
