// EscapeXML, SliceRunes and IsForbiddenPlaceholder.
#include <array>

#include "sanitizer/text.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::sanitizer {

namespace {

// Compared after trimming and upper-casing.
constexpr std::array<std::string_view, 16> kForbiddenPlaceholders = {
    "NOTPROVIDED", "NOT PROVIDED", "NOT_PROVIDED", "UNKNOWN", "UNSPECIFIED", "NONE", "NULL", "N/A",
    "NA",          "NONAME",       "XXX",          "ZZZ",     "00000",       "000000", "99999", "111111",
};

// Longer texts cannot upper-case to a placeholder: the longest has 12
// characters, and a letter that upper-cases into ASCII (ı, ſ) takes at most
// two bytes.
constexpr size_t kLongestPlaceholderBytes = 2 * 12;

}  // namespace

std::string EscapeXML(std::string_view value) {
  std::string_view v = support::TrimSpace(value);
  std::string out;
  out.reserve(v.size() + v.size() / 8);
  for (char c : v) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string SliceRunes(std::string_view text, int n) {
  if (n <= 0) return "";
  std::string_view trimmed = support::TrimSpace(text);
  std::string_view head = support::HeadRunes(trimmed, static_cast<size_t>(n));
  if (head.size() == trimmed.size()) return std::string(trimmed);
  // A cut text is rebuilt from its characters, so a stray invalid byte comes
  // out as U+FFFD rather than as a byte that breaks the document around it.
  return std::string(support::TrimSpace(support::ToValidUTF8(head)));
}

bool IsForbiddenPlaceholder(std::string_view text) {
  std::string_view trimmed = support::TrimSpace(text);
  if (trimmed.empty() || trimmed.size() > kLongestPlaceholderBytes) return false;
  const std::string upper = support::ToUpper(trimmed);
  for (std::string_view p : kForbiddenPlaceholders) {
    if (upper == p) return true;
  }
  return false;
}

}  // namespace vel::sanitizer
