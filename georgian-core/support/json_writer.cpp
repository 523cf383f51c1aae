#include "support/json_writer.h"

#include <algorithm>

#include "support/goformat.h"
#include "support/utf8.h"

namespace vel::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// How each ASCII byte is written inside a string: its escape (up to six
// bytes), or nothing for a byte copied as it is. Bytes from 0x80 up start a
// multi-byte sequence and are looked at rune by rune.
struct Escape {
  char text[7] = {};
  unsigned char length = 0;
};
struct EscapeTable {
  Escape ascii[128];
  constexpr EscapeTable() {
    for (int b = 0; b < 0x20; ++b) ascii[b] = {{'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF], 0}, 6};
    for (int b : {'<', '>', '&'}) ascii[b] = {{'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF], 0}, 6};
    ascii[static_cast<int>('"')] = {{'\\', '"'}, 2};
    ascii[static_cast<int>('\\')] = {{'\\', '\\'}, 2};
    ascii[static_cast<int>('\n')] = {{'\\', 'n'}, 2};
    ascii[static_cast<int>('\r')] = {{'\\', 'r'}, 2};
    ascii[static_cast<int>('\t')] = {{'\\', 't'}, 2};
  }
};
constexpr EscapeTable kEscapes;

// Makes room for at least `more` bytes without giving up the string's
// doubling growth (an exact reserve per value would copy the whole answer
// again for every value written).
void roomFor(std::string& out, size_t more) {
  const size_t need = out.size() + more;
  if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s) {
  // Room for the value with a few escapes; texts heavy with markup grow once
  // or twice more.
  roomFor(out, s.size() + s.size() / 8 + 2);
  out.push_back('"');
  const char* data = s.data();
  const size_t n = s.size();
  size_t i = 0;
  size_t start = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b < 0x80) {
      const Escape& e = kEscapes.ascii[b];
      if (e.length == 0) {
        ++i;
        continue;
      }
      out.append(data + start, i - start);
      out.append(e.text, e.length);
      start = ++i;
      continue;
    }
    support::DecodedRune d = support::DecodeRune(s, i);
    if (d.rune == support::kRuneError && d.width == 1) {
      out.append(data + start, i - start);
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    if (d.rune == 0x2028 || d.rune == 0x2029) {
      out.append(data + start, i - start);
      out += d.rune == 0x2028 ? "\\u2028" : "\\u2029";
      i += d.width;
      start = i;
      continue;
    }
    i += d.width;
  }
  out.append(data + start, n - start);
  out.push_back('"');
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
