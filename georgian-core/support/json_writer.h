// JSON text writer with the API's rules: HTML-safe string escapes, invalid
// UTF-8 as \ufffd, Go's number forms, and optional two-space indentation in
// which empty lists and objects stay "[]" and "{}".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vel::json {

class Writer {
 public:
  explicit Writer(bool indent = false) : indent_(indent) { out_.reserve(4096); }
  // Indented text for a value that will stand `depth` containers deep in a
  // larger document (see Raw).
  Writer(bool indent, int depth) : indent_(indent), depth_(depth) { out_.reserve(4096); }

  // Room for n bytes in all, for a document whose size is known ahead.
  void Reserve(size_t n) { out_.reserve(n); }

  void Null();
  void Bool(bool v);
  void Int(int64_t v);
  void Uint(uint64_t v);
  void Double(double v);
  void String(std::string_view v);
  // A value already written as JSON, by a Writer of the same indentation
  // made for this depth; lets the values of a long list be written apart
  // (on several threads) and then joined.
  void Raw(std::string_view json);

  void BeginObject();
  void Key(std::string_view key);
  void EndObject();
  void BeginArray();
  void EndArray();

  const std::string& str() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void beforeValue();
  void newline();

  std::string out_;
  bool indent_;
  int depth_ = 0;
  // One entry per open container: whether it has members yet.
  std::vector<bool> has_members_;
  bool after_key_ = false;
};

// Appends s as a quoted JSON string.
void AppendQuoted(std::string& out, std::string_view s);

}  // namespace vel::json
