/*
 * Turns bytes into Base64 or hexadecimal text and Base64 back into bytes. The standard encoder
 * leaves the work to OpenSSL and the URL-safe one rewrites its result, while decoding is done by
 * hand, four characters at a time, so that a rejected input can name a byte offset.
 */
#include "support/encoding.h"

#include <openssl/evp.h>

#include <cstdint>

namespace vel::support {

std::string Base64StdEncode(std::string_view bytes) {
  // EVP_EncodeBlock writes 4 characters per started 3 bytes plus a NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // Drops the NUL: 4 bytes allocate 9 characters and keep 8.
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Base64URLEncode(std::string_view bytes) {
  std::string out = Base64StdEncode(bytes);
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

namespace {

// Value of a standard Base64 character, or -1.
int base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

Error corruptInput(size_t offset) { return Error{"illegal base64 data at input byte " + std::to_string(offset)}; }

}  // namespace

Result<std::string> Base64StdDecode(std::string_view src) {
  std::string out;
  out.reserve(src.size() / 4 * 3 + 3);
  size_t si = 0;
  while (true) {
    // One quantum of up to four characters.
    int vals[4] = {0, 0, 0, 0};
    int j = 0;
    bool end = false;
    for (; j < 4; ++j) {
      while (si < src.size() && isLineBreak(src[si])) ++si;
      if (si == src.size()) {
        if (j == 0) return out;
        // Input ended inside a quantum. Without line breaks the offset is where that quantum
        // began: "QUJDRA" stops with si 6 and j 2, giving 4.
        return corruptInput(si - static_cast<size_t>(j));
      }
      const char in = src[si++];
      const int v = base64Value(static_cast<unsigned char>(in));
      if (v >= 0) {
        vals[j] = v;
        continue;
      }
      if (in != '=') return corruptInput(si - 1);
      // Padding: only in the third or fourth place, two of them in the third.
      if (j < 2) return corruptInput(si - 1);
      if (j == 2) {
        while (si < src.size() && isLineBreak(src[si])) ++si;
        if (si == src.size()) return corruptInput(src.size());
        if (src[si] != '=') return corruptInput(si - 1);
        ++si;
      }
      while (si < src.size() && isLineBreak(src[si])) ++si;
      // Only line breaks may follow the padding, so joined Base64 texts fail here at the first
      // character after it.
      if (si < src.size()) return corruptInput(si);
      end = true;
      break;
    }
    // Places that were not filled stay 0, and j tells how many bytes are real: 2 gives one, 3
    // gives two, 4 gives three. "QQ==" has values 16 and 16, so bits is 4259840 and its top byte
    // 65, the letter A.
    const uint32_t bits = (static_cast<uint32_t>(vals[0]) << 18) | (static_cast<uint32_t>(vals[1]) << 12) |
                          (static_cast<uint32_t>(vals[2]) << 6) | static_cast<uint32_t>(vals[3]);
    out.push_back(static_cast<char>(bits >> 16));
    if (j >= 3) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (j == 4) out.push_back(static_cast<char>(bits & 0xFF));
    if (end) return out;
  }
}

std::string HexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

}  // namespace vel::support
