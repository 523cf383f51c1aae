/*
 * Cuts a query string into a map and decodes the values byte by byte. The cuts at "&" and at the
 * first "=" come before decoding, so an encoded %26 or %3D stays inside its value.
 */
#include "phases/url_query.h"

#include "support/strings.h"

namespace vel::phases {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string simpleURLUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie within the text, so a trailing "%4" is kept as written.
    if (c == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // For "%E1" this gives 14 * 16 + 1 = 225, one byte of a longer UTF-8 sequence.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(c == '+' ? ' ' : c);
  }
  return out;
}

std::map<std::string, std::string> parseURLQuerySimple(std::string_view query) {
  std::map<std::string, std::string> values;
  for (const std::string& part : support::Split(query, "&")) {
    const size_t eq = part.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string key = support::ToLower(support::TrimSpace(std::string_view(part).substr(0, eq)));
    const std::string raw = support::ReplaceAll(std::string_view(part).substr(eq + 1), "%20", " ");
    values[std::move(key)] = simpleURLUnescape(raw);
  }
  return values;
}

}  // namespace vel::phases
