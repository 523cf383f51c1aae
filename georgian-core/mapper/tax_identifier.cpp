// Tax identifiers in free text, and the clean-up of the text around them.
#include <string>

#include "mapper/identifier_patterns.h"
#include "mapper/mapper.h"
#include "support/strings.h"

namespace vel::mapper {

namespace {

// The text with every match of the pattern deleted, then tidied.
std::string withoutMatches(std::string_view text, const RE2& pattern) {
  std::string out(text);
  RE2::GlobalReplace(&out, pattern, "");
  return normalizeSpaces(out);
}

}  // namespace

std::string normalizeSpaces(std::string_view text) {
  return support::Join(support::Fields(support::Trim(text, " ,;-/")), " ");
}

ExtractedTaxIdentifier ExtractTaxIdentifier(std::string_view text) {
  const std::string_view trimmed = support::TrimSpace(text);
  ExtractedTaxIdentifier out;
  if (trimmed.empty()) return out;
  if (RE2::PartialMatch(trimmed, labelledTINPattern(), &out.Identifier)) {
    out.Remainder = withoutMatches(trimmed, labelledTINPattern());
    return out;
  }
  if (RE2::PartialMatch(trimmed, labelledPersonalNumberPattern(), &out.Identifier)) {
    out.IsPersonal = true;
    out.Remainder = withoutMatches(trimmed, labelledPersonalNumberPattern());
    return out;
  }
  out.Remainder = std::string(trimmed);
  if (RE2::PartialMatch(trimmed, bareElevenDigitsPattern(), &out.Identifier)) {
    out.IsPersonal = true;
  } else {
    RE2::PartialMatch(trimmed, bareNineDigitsPattern(), &out.Identifier);
  }
  return out;
}

}  // namespace vel::mapper
