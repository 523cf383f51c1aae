#include "mapper/identifier_patterns.h"

namespace vel::mapper {

// Between the letters of an abbreviated label any run of white space,
// backslash, slash or full stop; between label and number white space, colon,
// hash, equals sign or hyphen. No boundary in front of the label, so a label
// may end a longer word.
const RE2& labelledTINPattern() {
  static const RE2 re(R"((?i)(?:ს[\s\\/.]*კ|s[\s\\/.]*k|tin|tax\s*id|ინნ)[\s:#=\-]*\b([0-9]{9})\b)");
  return re;
}

const RE2& labelledPersonalNumberPattern() {
  static const RE2 re(
      R"((?i)(?:პ[\s\\/.]*ნ|p[\s\\/.]*n|pin|პირადი(?:\s*№|\s*ნომერი)?)[\s:#=\-]*\b([0-9]{11})\b)");
  return re;
}

const RE2& labelledTreasuryCodePattern() {
  static const RE2 re(
      R"((?i)(?:ხაზინის\s*კოდი|treasury\s*code|tax\s*code|ბიუჯეტის\s*კოდი)[\s:#=\-]*\b([0-9]{9})\b)");
  return re;
}

const RE2& bareNineDigitsPattern() {
  static const RE2 re(R"(\b([0-9]{9})\b)");
  return re;
}

const RE2& bareElevenDigitsPattern() {
  static const RE2 re(R"(\b([0-9]{11})\b)");
  return re;
}

namespace {
[[maybe_unused]] const bool kCompiled = (labelledTINPattern(), labelledPersonalNumberPattern(),
                                         labelledTreasuryCodePattern(), bareNineDigitsPattern(),
                                         bareElevenDigitsPattern(), true);
}  // namespace

}  // namespace vel::mapper
