#include <re2/re2.h>
#include <zlib.h>

#include <algorithm>

#include "phases/document_text.h"
#include "support/strings.h"

namespace vel::phases {

namespace {

// A PDF is binary: Latin-1 mode makes every byte one character, so the
// patterns match across bytes that are not UTF-8.
const RE2& contentStreamPattern() {
  static const RE2 pattern(R"((?s)stream\r?\n(.*?)\r?\nendstream)", RE2::Latin1);
  return pattern;
}
const RE2& showStringPattern() {
  static const RE2 pattern(R"(\(([^()\\]*(?:\\.[^()\\]*)*)\)\s*Tj)", RE2::Latin1);
  return pattern;
}
const RE2& showArrayPattern() {
  static const RE2 pattern(R"(\[([^\[\]]+)\]\s*TJ)", RE2::Latin1);
  return pattern;
}
const RE2& stringLiteralPattern() {
  static const RE2 pattern(R"(\(([^()\\]*(?:\\.[^()\\]*)*)\))", RE2::Latin1);
  return pattern;
}

// Appends the text of every Tj operator, then of every TJ operator.
void collectShownText(std::string_view content, std::string& out) {
  re2::StringPiece rest(content.data(), content.size());
  re2::StringPiece shown;
  while (RE2::FindAndConsume(&rest, showStringPattern(), &shown)) {
    out.append(shown.data(), shown.size());
    out.push_back(' ');
  }
  rest = re2::StringPiece(content.data(), content.size());
  re2::StringPiece array;
  while (RE2::FindAndConsume(&rest, showArrayPattern(), &array)) {
    re2::StringPiece literal;
    while (RE2::FindAndConsume(&array, stringLiteralPattern(), &literal)) out.append(literal.data(), literal.size());
    out.push_back(' ');
  }
}

// A zlib header as the FlateDecode filter writes it: deflate, a window of
// at most 32 KiB, a valid check and no preset dictionary.
bool hasZlibHeader(std::string_view data) {
  if (data.size() < 2) return false;
  const auto cmf = static_cast<unsigned char>(data[0]);
  const auto flg = static_cast<unsigned char>(data[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && (flg & 0x20) == 0;
}

// Up to `limit` inflated bytes; a damaged stream keeps what came before the
// damage.
std::string inflateUpTo(std::string_view compressed, size_t limit) {
  std::string out;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return out;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
  char chunk[65536];
  while (out.size() < limit) {
    const size_t want = std::min(sizeof chunk, limit - out.size());
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = static_cast<uInt>(want);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk, want - zs.avail_out);
    if (rc != Z_OK) break;
  }
  inflateEnd(&zs);
  return out;
}

}  // namespace

std::string extractTextFromPDFBytes(std::string_view bytes) {
  std::string collected;
  collectShownText(bytes, collected);

  size_t budget = kDocumentInflateBudget;
  re2::StringPiece rest(bytes.data(), bytes.size());
  re2::StringPiece stream;
  while (budget > 0 && RE2::FindAndConsume(&rest, contentStreamPattern(), &stream)) {
    const std::string_view data(stream.data(), stream.size());
    if (!hasZlibHeader(data)) continue;
    const std::string content = inflateUpTo(data, std::min(kPartReadLimit, budget));
    budget -= content.size();
    collectShownText(content, collected);
  }

  const std::string_view text = support::TrimSpace(collected);
  if (!text.empty()) return std::string(text);
  return std::string(bytes);
}

}  // namespace vel::phases
