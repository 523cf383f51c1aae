#include "support/json_writer.h"

#include "support/goformat.h"
#include "support/utf8.h"

namespace vel::json {

namespace {
constexpr char kHex[] = "0123456789abcdef";
}

void AppendQuoted(std::string& out, std::string_view s) {
  out.push_back('"');
  size_t i = 0;
  size_t start = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b >= 0x20 && b != '"' && b != '\\' && b != '<' && b != '>' && b != '&') {
        ++i;
        continue;
      }
      out.append(s.substr(start, i - start));
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += "\\u00";
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 0xF]);
      }
      start = ++i;
      continue;
    }
    support::DecodedRune d = support::DecodeRune(s, i);
    if (d.rune == support::kRuneError && d.width == 1) {
      out.append(s.substr(start, i - start));
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    if (d.rune == 0x2028 || d.rune == 0x2029) {
      out.append(s.substr(start, i - start));
      out += d.rune == 0x2028 ? "\\u2028" : "\\u2029";
      i += d.width;
      start = i;
      continue;
    }
    i += d.width;
  }
  out.append(s.substr(start));
  out.push_back('"');
}

void Writer::newline() {
  out_.push_back('\n');
  out_.append(2 * has_members_.size(), ' ');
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
