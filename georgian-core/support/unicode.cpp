/*
 * Maps and classifies single code points, answering ASCII directly in most functions and asking
 * utf8proc's tables for the rest. The class tests built on general categories share categoryOf,
 * which also handles values beyond the Unicode range. No state is kept between calls.
 */
#include "support/unicode.h"

#include <utf8proc.h>

namespace vel::support {

namespace {

// Values above U+10FFFF count as unassigned, so the category tests built on this answer false for
// them.
utf8proc_category_t categoryOf(char32_t r) {
  if (r > 0x10FFFF) return UTF8PROC_CATEGORY_CN;
  return utf8proc_category(static_cast<utf8proc_int32_t>(r));
}

}  // namespace

char32_t ToUpperRune(char32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') ? r - 32 : r;
  // The simple mapping leaves sharp s alone (its capital form is only a
  // full-mapping or lower-to-upper relation), unlike utf8proc's table.
  if (r > 0x10FFFF || r == 0xDF) return r;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(r)));
}

char32_t ToLowerRune(char32_t r) {
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + 32 : r;
  if (r > 0x10FFFF) return r;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(r)));
}

// Going up and then down joins letters that share a capital: final sigma and ordinary sigma both
// become the ordinary small sigma.
char32_t SimpleFoldRune(char32_t r) { return ToLowerRune(ToUpperRune(r)); }

bool IsSpaceRune(char32_t r) {
  switch (r) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // U+200B, the zero-width space, lies just past this range and is not white space here.
      return r >= 0x2000 && r <= 0x200A;
  }
}

// Separator categories are not listed, so the ASCII space is printable but the no-break space
// U+00A0 is not.
bool IsPrintRune(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  switch (categoryOf(r)) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

bool IsLetterRune(char32_t r) {
  // Setting bit 0x20 turns capitals into small letters, so one range covers both. '[' becomes
  // 0x7B, just above 'z', and '@' becomes 0x60, just below 'a'.
  if (r < 0x80) return (r | 0x20) >= 'a' && (r | 0x20) <= 'z';
  switch (categoryOf(r)) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

bool IsDigitRune(char32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return categoryOf(r) == UTF8PROC_CATEGORY_ND;
}

// Wider than IsDigitRune: it also accepts letter-like numbers such as Roman numerals and others
// such as fractions.
bool IsNumberRune(char32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  auto c = categoryOf(r);
  return c == UTF8PROC_CATEGORY_ND || c == UTF8PROC_CATEGORY_NL || c == UTF8PROC_CATEGORY_NO;
}

// Titlecase letters have a category of their own, so they are neither upper nor lower case here.
bool IsUpperRune(char32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z';
  return categoryOf(r) == UTF8PROC_CATEGORY_LU;
}

bool IsLowerRune(char32_t r) {
  if (r < 0x80) return r >= 'a' && r <= 'z';
  return categoryOf(r) == UTF8PROC_CATEGORY_LL;
}

// Symbols are not punctuation: '+' and '$' give false, even though they are ASCII.
bool IsPunctRune(char32_t r) {
  switch (categoryOf(r)) {
    case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
      return true;
    default:
      return false;
  }
}

bool IsControlRune(char32_t r) { return r < 0x20 || (r >= 0x7F && r < 0xA0); }

// Returns the first code point of the canonical decomposition, so an accented capital E gives
// plain E. A character that does not decompose comes back unchanged.
char32_t CanonicalBaseRune(char32_t r) {
  if (r < 0x80 || r > 0x10FFFF) return r;
  // Canonical decompositions are at most four code points long.
  constexpr utf8proc_ssize_t kRoom = 8;
  utf8proc_int32_t parts[kRoom];
  int boundclass = 0;
  const utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(r), parts, kRoom,
                                                     UTF8PROC_DECOMPOSE, &boundclass);
  // utf8proc reports errors as negative numbers and a need for more room as a count above kRoom;
  // in both cases r is returned and the buffer is not read.
  return n >= 1 && n <= kRoom ? static_cast<char32_t>(parts[0]) : r;
}

}  // namespace vel::support
