// TransliterateToLatinX and the text helpers on arbitrary bytes: no crash,
// and the Latin X output keeps its promises.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sanitizer/text.h"
#include "support/utf8.h"

namespace {

bool isLatinX(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view(" #&'()+,-./:?_@").find(c) != std::string_view::npos;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string out = vel::sanitizer::TransliterateToLatinX(in);
  for (char c : out) check(isLatinX(c));
  check(out.empty() || (out.front() != ' ' && out.back() != ' '));
  check(out.find("  ") == std::string::npos);
  // Latin X text is its own transliteration.
  check(vel::sanitizer::TransliterateToLatinX(out) == out);

  const int n = size == 0 ? 0 : data[0] % 40;
  const std::string cut = vel::sanitizer::SliceRunes(in, n);
  check(vel::support::RuneCount(cut) <= static_cast<size_t>(n));
  vel::sanitizer::EscapeXML(in);
  vel::sanitizer::IsForbiddenPlaceholder(in);
  return 0;
}
