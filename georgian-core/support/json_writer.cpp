#include "support/json_writer.h"

#include <algorithm>
#include <cstring>

#include "support/goformat.h"
#include "support/utf8.h"

namespace vel::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// How each ASCII byte is written inside a string: its escape (up to six
// bytes, padded to eight so that it is stored in one move), or nothing for a
// byte copied as it is. Bytes from 0x80 up start a multi-byte sequence and
// are looked at rune by rune.
struct Escape {
  char text[8] = {};
  unsigned char length = 0;
};
struct EscapeTable {
  Escape ascii[128];
  constexpr EscapeTable() {
    for (int b = 0; b < 0x20; ++b) ascii[b] = {{'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]}, 6};
    for (int b : {'<', '>', '&'}) ascii[b] = {{'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]}, 6};
    ascii[static_cast<int>('"')] = {{'\\', '"'}, 2};
    ascii[static_cast<int>('\\')] = {{'\\', '\\'}, 2};
    ascii[static_cast<int>('\n')] = {{'\\', 'n'}, 2};
    ascii[static_cast<int>('\r')] = {{'\\', 'r'}, 2};
    ascii[static_cast<int>('\t')] = {{'\\', 't'}, 2};
  }
};
constexpr EscapeTable kEscapes;
constexpr size_t kEscapeStore = sizeof(Escape::text);

// What a byte from 0x80 up starts: a rune copied as it is, or one written
// as an escape (invalid UTF-8 as \ufffd byte by byte; U+2028 and U+2029,
// which end a line in JavaScript).
struct WideRune {
  const char* escape;  // nullptr: copied
  size_t width;
};
constexpr char kReplacement[kEscapeStore] = "\\ufffd";
constexpr char kLineSeparator[kEscapeStore] = "\\u2028";
constexpr char kParagraphSeparator[kEscapeStore] = "\\u2029";
constexpr size_t kWideEscapeLength = 6;

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

WideRune wideRune(std::string_view s, size_t i) {
  // The two- and three-byte forms that Georgian, Cyrillic and accented
  // Latin text are made of, checked here; anything else is decoded in full.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + i;
  const size_t left = s.size() - i;
  if (p[0] >= 0xC2 && p[0] <= 0xDF && left >= 2 && continuation(p[1])) return {nullptr, 2};
  if (p[0] >= 0xE1 && p[0] <= 0xEC && p[0] != 0xE2 && left >= 3 && continuation(p[1]) && continuation(p[2])) {
    return {nullptr, 3};
  }
  const support::DecodedRune d = support::DecodeRune(s, i);
  if (d.rune == support::kRuneError && d.width == 1) return {kReplacement, 1};
  if (d.rune == 0x2028) return {kLineSeparator, d.width};
  if (d.rune == 0x2029) return {kParagraphSeparator, d.width};
  return {nullptr, d.width};
}

// The length of s once quoted.
size_t quotedLength(std::string_view s) {
  size_t length = 2;
  const auto* data = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = data[i];
    if (b < 0x80) {
      const unsigned char escaped = kEscapes.ascii[b].length;
      length += escaped == 0 ? 1 : escaped;
      ++i;
      continue;
    }
    const WideRune r = wideRune(s, i);
    length += r.escape != nullptr ? kWideEscapeLength : r.width;
    i += r.width;
  }
  return length;
}

}  // namespace

// Measures first, then writes in place byte by byte: answers carry XML
// documents in which every tenth byte or so is escaped, and appending piece
// by piece cost more than the escaping itself.
void AppendQuoted(std::string& out, std::string_view s) {
  const size_t at = out.size();
  const size_t length = quotedLength(s);
  // Growth by doubling, so that many values written one after the other do
  // not copy the whole answer again each time; escapes are stored eight
  // bytes at a time, hence the room past the end.
  const size_t room = at + length + kEscapeStore;
  if (room > out.capacity()) out.reserve(std::max(room, 2 * out.capacity()));
  out.resize(room);
  char* to = out.data() + at;
  const char* data = s.data();
  const size_t n = s.size();
  *to++ = '"';
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b < 0x80) {
      const Escape& e = kEscapes.ascii[b];
      if (e.length == 0) {
        *to++ = static_cast<char>(b);
      } else {
        std::memcpy(to, e.text, kEscapeStore);
        to += e.length;
      }
      ++i;
      continue;
    }
    const WideRune r = wideRune(s, i);
    if (r.escape != nullptr) {
      std::memcpy(to, r.escape, kEscapeStore);
      to += kWideEscapeLength;
    } else {
      std::memcpy(to, data + i, r.width);
      to += r.width;
    }
    i += r.width;
  }
  *to = '"';
  out.resize(at + length);
}

void Writer::newline() {
  out_.push_back('\n');
  out_.append(2 * (has_members_.size() + static_cast<size_t>(depth_)), ' ');
}

void Writer::beforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_members_.empty()) return;
  if (has_members_.back()) out_.push_back(',');
  has_members_.back() = true;
  if (indent_) newline();
}

void Writer::Null() {
  beforeValue();
  out_ += "null";
}

void Writer::Bool(bool v) {
  beforeValue();
  out_ += v ? "true" : "false";
}

void Writer::Int(int64_t v) {
  beforeValue();
  out_ += support::Itoa(v);
}

void Writer::Uint(uint64_t v) {
  beforeValue();
  out_ += std::to_string(v);
}

void Writer::Double(double v) {
  beforeValue();
  out_ += support::FormatFloatJSON(v);
}

void Writer::String(std::string_view v) {
  beforeValue();
  AppendQuoted(out_, v);
}

void Writer::Raw(std::string_view json) {
  beforeValue();
  out_.append(json);
}

void Writer::BeginObject() {
  beforeValue();
  out_.push_back('{');
  has_members_.push_back(false);
}

void Writer::Key(std::string_view key) {
  beforeValue();
  AppendQuoted(out_, key);
  out_ += indent_ ? ": " : ":";
  after_key_ = true;
}

void Writer::EndObject() {
  bool had = has_members_.back();
  has_members_.pop_back();
  if (had && indent_) newline();
  out_.push_back('}');
}

void Writer::BeginArray() {
  beforeValue();
  out_.push_back('[');
  has_members_.push_back(false);
}

void Writer::EndArray() {
  bool had = has_members_.back();
  has_members_.pop_back();
  if (had && indent_) newline();
  out_.push_back(']');
}

}  // namespace vel::json
