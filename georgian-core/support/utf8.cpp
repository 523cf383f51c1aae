/*
 * Converts between bytes and code points, with one strict decoder at the centre. Validation,
 * repair, counting and backward reading all step through the text by the width it returns, which
 * is at least 1, so their loops always advance. The encoder is the counterpart that also writes
 * the replacement character, and the text-file conversion uses it to turn UTF-16 units into UTF-8.
 */
#include "support/utf8.h"

namespace vel::support {

DecodedRune DecodeRune(std::string_view s, size_t i) {
  // The caller must keep i below s.size(); otherwise the subtraction wraps or s[i] reads past the
  // text.
  const size_t n = s.size() - i;
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  // Gives the six payload bits of the byte at offset k, or -1 when the text ends there or the byte
  // is no continuation.
  auto cont = [&](size_t k) -> int {
    if (k >= n) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  // C0 and C1 could only spell values below 0x80 in two bytes, so they fall through to the final
  // error.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    int c1 = cont(1);
    if (c1 < 0) return {kRuneError, 1};
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | c1), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    int c1 = cont(1);
    if (c1 < 0) return {kRuneError, 1};
    // Reject overlong forms (E0 80..9F) and surrogates (ED A0..BF).
    if (b0 == 0xE0 && c1 < 0x20) return {kRuneError, 1};
    if (b0 == 0xED && c1 >= 0x20) return {kRuneError, 1};
    int c2 = cont(2);
    if (c2 < 0) return {kRuneError, 1};
    // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2), 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    int c1 = cont(1);
    if (c1 < 0) return {kRuneError, 1};
    // F0 with a smaller second byte would be an overlong form below U+10000; F4 with a larger one
    // would pass U+10FFFF.
    if (b0 == 0xF0 && c1 < 0x10) return {kRuneError, 1};
    if (b0 == 0xF4 && c1 >= 0x10) return {kRuneError, 1};
    int c2 = cont(2);
    if (c2 < 0) return {kRuneError, 1};
    int c3 = cont(3);
    if (c3 < 0) return {kRuneError, 1};
    return {static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3), 4};
  }
  return {kRuneError, 1};
}

DecodedRune DecodeLastRune(std::string_view s, size_t end) {
  if (end == 0) return {kRuneError, 0};
  // A rune is at most 4 bytes; find the start byte that decodes to exactly `end`.
  size_t lim = end >= 4 ? end - 4 : 0;
  for (size_t start = end; start-- > lim;) {
    const auto b = static_cast<unsigned char>(s[start]);
    if ((b & 0xC0) != 0x80) {
      DecodedRune d = DecodeRune(s.substr(0, end), start);
      // The rune must reach end exactly: in 'a' followed by 80, 'a' has width 1 and stops short,
      // so the 80 counts as an invalid byte.
      if (start + d.width == end) return d;
      break;
    }
  }
  return {kRuneError, 1};
}

void AppendRune(std::string& out, char32_t r) {
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = kRuneError;
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

std::string EncodeRune(char32_t r) {
  std::string s;
  AppendRune(s, r);
  return s;
}

bool ValidUTF8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    DecodedRune d = DecodeRune(s, i);
    // The width tells an error from a genuine U+FFFD in the text, which decodes with width 3.
    if (d.rune == kRuneError && d.width == 1) return false;
    i += d.width;
  }
  return true;
}

std::string ToValidUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    DecodedRune d = DecodeRune(s, i);
    if (d.rune == kRuneError && d.width == 1) {
      AppendRune(out, kRuneError);
    } else {
      out.append(s.substr(i, d.width));
    }
    i += d.width;
  }
  return out;
}

size_t RuneCount(std::string_view s) {
  size_t n = 0;
  size_t i = 0;
  while (i < s.size()) {
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : DecodeRune(s, i).width;
    ++n;
  }
  return n;
}

std::string TextFileAsUTF8(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  const bool little = bytes.substr(0, 2) == "\xFF\xFE";
  if (!little && bytes.substr(0, 2) != "\xFE\xFF") return std::string(bytes);
  auto unit = [&](size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return little ? (second << 8 | first) : (first << 8 | second);
  };
  std::string out;
  out.reserve(bytes.size());
  size_t i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // The i + 3 bound ensures that both bytes of the following unit exist before it is read.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendRune(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low half; the loop's own step skips the high half.
        i += 2;
        continue;
      }
    }
    AppendRune(out, u >= 0xD800 && u < 0xE000 ? kRuneError : u);
  }
  // A single byte left after the last whole unit.
  if (i < bytes.size()) AppendRune(out, kRuneError);
  return out;
}

}  // namespace vel::support
