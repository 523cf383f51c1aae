/*
 * Cuts array elements and object member values out of JSON text as slices, without building a
 * tree. Both lookups drive one forward-only cursor that skips blanks, steps past a value and hands
 * back the stretch it crossed. The slices are views into the caller's text, which must outlive
 * them. Text that does not open with the expected bracket gives an empty result.
 */
#include "support/json_spans.h"

#include "support/json.h"

namespace vel::json {

namespace {

class spanScanner {
 public:
  explicit spanScanner(std::string_view text) : s_(text) {}

  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool At(char c) const { return i_ < s_.size() && s_[i_] == c; }
  bool Take(char c) {
    if (!At(c)) return false;
    ++i_;
    return true;
  }
  bool Done() const { return i_ >= s_.size(); }

  // Moves past one value and answers its text.
  std::string_view Value() {
    const size_t begin = i_;
    if (At('"')) {
      skipString();
    } else if (At('{') || At('[')) {
      skipContainer();
    } else {
      // Numbers, true, false and null have no closing mark, so they run up to a delimiter or
      // blank, which stays unread for the caller.
      while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != ']' && s_[i_] != '}' && s_[i_] != ' ' && s_[i_] != '\t' &&
             s_[i_] != '\n' && s_[i_] != '\r') {
        ++i_;
      }
    }
    return s_.substr(begin, i_ - begin);
  }

 private:
  void skipString() {
    ++i_;  // the opening quote
    while (i_ < s_.size() && s_[i_] != '"') i_ += s_[i_] == '\\' ? 2 : 1;
    ++i_;
  }
  // Braces and brackets share one depth count, which is enough because valid JSON nests them
  // properly: {"a":[1]} goes 1, 2, 1, 0. Strings are skipped whole so that a bracket inside one is
  // not counted.
  void skipContainer() {
    int depth = 0;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '"') {
        skipString();
        continue;
      }
      ++i_;
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
};

// A member name as the parser reads it: escapes decoded.
bool nameEquals(std::string_view quoted, std::string_view name) {
  const std::string_view raw = quoted.substr(1, quoted.size() - 2);
  if (raw.find('\\') == std::string_view::npos) return raw == name;
  Result<Node> decoded = Parse(quoted);
  return decoded.ok() && decoded->is_string() && decoded->get_ref<const std::string&>() == name;
}

}  // namespace

std::vector<std::string_view> ArrayElementTexts(std::string_view array_text) {
  std::vector<std::string_view> elements;
  spanScanner scan(array_text);
  scan.SkipBlanks();
  if (!scan.Take('[')) return elements;
  scan.SkipBlanks();
  if (scan.Take(']')) return elements;
  while (!scan.Done()) {
    scan.SkipBlanks();
    elements.push_back(scan.Value());
    scan.SkipBlanks();
    if (!scan.Take(',')) break;
  }
  return elements;
}

std::optional<std::string_view> MemberValueText(std::string_view object_text, std::string_view name) {
  std::optional<std::string_view> found;
  spanScanner scan(object_text);
  scan.SkipBlanks();
  if (!scan.Take('{')) return found;
  scan.SkipBlanks();
  if (scan.Take('}')) return found;
  while (!scan.Done()) {
    scan.SkipBlanks();
    const std::string_view key = scan.Value();
    scan.SkipBlanks();
    scan.Take(':');
    scan.SkipBlanks();
    const std::string_view value = scan.Value();
    // The size check keeps nameEquals from subtracting two from a shorter length. The loop runs on
    // after a match so that a later duplicate replaces it.
    if (key.size() >= 2 && nameEquals(key, name)) found = value;
    scan.SkipBlanks();
    if (!scan.Take(',')) break;
  }
  return found;
}

}  // namespace vel::json
