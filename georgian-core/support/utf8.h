// UTF-8 decoding and encoding with Go's conventions: an invalid byte decodes
// as U+FFFD with width 1, and text is always handled as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vel::support {

constexpr char32_t kRuneError = 0xFFFD;

struct DecodedRune {
  char32_t rune;
  size_t width;  // bytes consumed, at least 1 for non-empty input
};

// Decodes the rune that starts at s[i]. Invalid or truncated sequences, overlong
// forms and surrogates decode as {kRuneError, 1}.
DecodedRune DecodeRune(std::string_view s, size_t i = 0);

// Decodes the rune that ends just before s[end].
DecodedRune DecodeLastRune(std::string_view s, size_t end);

// Appends the UTF-8 form of r; invalid code points are written as U+FFFD.
void AppendRune(std::string& out, char32_t r);
std::string EncodeRune(char32_t r);

bool ValidUTF8(std::string_view s);
// Replaces every invalid byte with U+FFFD (one replacement per bad byte,
// as Go's decoders do).
std::string ToValidUTF8(std::string_view s);

// The bytes of a text file as UTF-8 text, whatever byte-order mark opens
// it: a UTF-8 mark is dropped, and UTF-16 (little- or big-endian, as
// Windows tools write it) is converted, an unpaired surrogate or an odd
// last byte becoming U+FFFD. Without a mark the bytes are taken as UTF-8.
std::string TextFileAsUTF8(std::string_view bytes);

// Number of runes (code points; each invalid byte counts as one).
size_t RuneCount(std::string_view s);

// Calls f(rune, byte_offset, width) for every rune of s.
template <class F>
void ForEachRune(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    DecodedRune d = DecodeRune(s, i);
    f(d.rune, i, d.width);
    i += d.width;
  }
}

}  // namespace vel::support
