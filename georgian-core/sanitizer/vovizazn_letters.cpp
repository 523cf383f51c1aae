// Detection of Vovizazn (Mkhedruli) letters in UTF-8 text.
#include "sanitizer/text.h"

namespace vel::sanitizer {

bool ContainsVovizaznLetter(std::string_view text) {
  // U+10D0 to U+10FF are exactly the sequences E1 83 90 to E1 83 BF, and such
  // a sequence decodes as that letter wherever it stands, so a byte search
  // is enough even in text with invalid bytes.
  for (size_t i = text.find("\xE1\x83"); i != std::string_view::npos; i = text.find("\xE1\x83", i + 1)) {
    if (i + 2 < text.size()) {
      const auto third = static_cast<unsigned char>(text[i + 2]);
      if (third >= 0x90 && third <= 0xBF) return true;
    }
  }
  return false;
}

}  // namespace vel::sanitizer
