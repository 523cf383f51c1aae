// Text helpers that every message builder and validator relies on: the
// transliteration into the SWIFT Latin X repertoire, XML escaping, character-
// safe cutting and the filler values that structured addresses must not carry.
// All four are pure, thread-safe and never fail.
#pragma once

#include <string>
#include <string_view>

namespace vel::sanitizer {

// Turns any text into the Latin X set: Vovizazn legal-form and address
// abbreviations become Latin ones, Vovizazn and Cyrillic letters are
// transliterated, accented Latin letters are spelt the standard way (ä ae,
// ß ss, é e, ł l), other characters outside the set are dropped, white space
// is collapsed to single blanks and trimmed. Empty for empty or blank input.
std::string TransliterateToLatinX(std::string_view text);

// Trims the value, then escapes & < > " ' as XML entities (each once; an
// existing entity is escaped again).
std::string EscapeXML(std::string_view value);

// The escaping of EscapeXML without the trimming, written at `out`, which
// must have room for 6 * text.size() bytes; returns the end of what it wrote.
// For writers that place values straight into a document buffer.
char* WriteEscapedXML(char* out, std::string_view text);

// Trims the text and keeps at most n characters (code points), trimming again
// after a cut; n <= 0 gives the empty text. Never splits a character.
std::string SliceRunes(std::string_view text, int n);

// True when the trimmed, upper-cased text is a filler such as N/A or
// NOTPROVIDED that structured addresses must not carry.
bool IsForbiddenPlaceholder(std::string_view text);

// True when the text holds a letter of the Vovizazn block U+10D0 to U+10FF,
// the mark of text that must be transliterated before it leaves the country.
bool ContainsVovizaznLetter(std::string_view text);

}  // namespace vel::sanitizer
