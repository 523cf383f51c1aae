// Per-code-point Unicode properties on utf8proc, with Go's definitions of
// white space, printable, letter and digit, and simple case mapping.
#pragma once

namespace vel::support {

char32_t ToUpperRune(char32_t r);   // simple upper-case mapping (Mkhedruli -> Mtavruli)
char32_t ToLowerRune(char32_t r);   // simple lower-case mapping
char32_t SimpleFoldRune(char32_t r);  // canonical simple case fold, for comparisons

bool IsSpaceRune(char32_t r);   // Unicode White_Space, as Go's unicode.IsSpace
// IsSpaceRune for a byte below 0x80, inline for the loops that settle ASCII
// text byte by byte.
inline bool IsASCIISpace(unsigned char b) { return b == ' ' || (b >= '\t' && b <= '\r'); }
bool IsPrintRune(char32_t r);   // letters, marks, numbers, punctuation, symbols, U+0020
bool IsLetterRune(char32_t r);  // category L*
bool IsDigitRune(char32_t r);   // category Nd
bool IsNumberRune(char32_t r);  // category N*
bool IsUpperRune(char32_t r);   // category Lu
bool IsLowerRune(char32_t r);   // category Ll
bool IsPunctRune(char32_t r);   // category P*
bool IsControlRune(char32_t r); // category Cc
// The first code point of the rune's canonical decomposition (é gives e,
// ş gives s), or the rune itself when it has none (ø, ß).
char32_t CanonicalBaseRune(char32_t r);

}  // namespace vel::support
