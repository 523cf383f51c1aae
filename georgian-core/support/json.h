// JSON codec driven by one field table per record, the way struct tags drive
// Go's encoding/json: the table names each member's key and omit rule, and the
// same table serves encoding and decoding.
//
//   struct Point { std::string Name; int64_t X = 0; };
//   VEL_JSON_RECORD(Point, VEL_FIELD("name", Name), VEL_FIELD_OMIT("x", X))
//
// Encoding writes members in table order; an omit-when-empty member is left
// out when it is an empty text, 0, false, an absent optional, an empty list or
// map. Without the mark an empty list is written as null and a record member
// is always written. Decoding matches keys exactly or else ignoring case,
// ignores unknown keys, leaves missing ones untouched, rejects syntax errors
// before filling anything, and reports the first value of the wrong type
// while filling the rest (as Go does). A type may take over its own coding by
// declaring EncodeJSON(Writer&, const T&) / DecodeJSON(const Node&, T&,
// DecodeState&) in its namespace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/json_writer.h"
#include "support/result.h"
#include "support/timestamp.h"

namespace vel::json {

using Node = nlohmann::ordered_json;

template <class C, class M>
struct Field {
  std::string_view key;
  M C::*member;
  bool omit_empty;
};

template <class C, class M>
constexpr Field<C, M> MakeField(std::string_view key, M C::*member, bool omit_empty) {
  return Field<C, M>{key, member, omit_empty};
}

#define VEL_JSON_RECORD(Type, ...)                                             \
  inline const auto& JsonFields(const Type*) {                                 \
    using Self = Type;                                                         \
    static const auto table = std::make_tuple(__VA_ARGS__);                    \
    return table;                                                              \
  }
#define VEL_FIELD(key, member) ::vel::json::MakeField(key, &Self::member, false)
#define VEL_FIELD_OMIT(key, member) ::vel::json::MakeField(key, &Self::member, true)

// A value of any encodable type, for answers assembled at run time.
class Value {
 public:
  Value() : encode_([](Writer& w) { w.Null(); }) {}
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Value>>>
  Value(T&& v);  // NOLINT(google-explicit-constructor)
  void EncodeTo(Writer& w) const { encode_(w); }

 private:
  std::function<void(Writer&)> encode_;
};

// A JSON object whose members are written in ascending key order (byte order),
// as Go writes maps. Handler answers are Objects.
class Object {
 public:
  template <class T>
  Object& Set(std::string key, T&& v) {
    members_[std::move(key)] = Value(std::forward<T>(v));
    return *this;
  }
  bool Has(const std::string& key) const { return members_.count(key) != 0; }
  void EncodeTo(Writer& w) const;

 private:
  std::map<std::string, Value> members_;
};

// A list that is written as [] when empty (a Go slice made non-nil).
template <class T>
struct List {
  std::vector<T> items;
};

struct DecodeState {
  std::optional<Error> first_error;
  std::vector<std::string> path;
  void Fail(const Node& n, std::string_view want);
};

// ---- encoding -------------------------------------------------------------

template <class T, class = void>
struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(JsonFields(static_cast<const T*>(nullptr)))>> : std::true_type {};

template <class T, class = void>
struct HasCustomEncode : std::false_type {};
template <class T>
struct HasCustomEncode<T, std::void_t<decltype(EncodeJSON(std::declval<Writer&>(), std::declval<const T&>()))>>
    : std::true_type {};

template <class T, class = void>
struct HasCustomDecode : std::false_type {};
template <class T>
struct HasCustomDecode<T, std::void_t<decltype(DecodeJSON(std::declval<const Node&>(), std::declval<T&>(),
                                                          std::declval<DecodeState&>()))>> : std::true_type {};

template <class T>
void Encode(Writer& w, const T& v);

inline void EncodeAny(Writer& w, const Node& n);

template <class T>
bool IsEmptyValue(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return v.empty();
  } else if constexpr (std::is_same_v<T, bool>) {
    return !v;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return v == 0;
  } else if constexpr (std::is_same_v<T, Node>) {
    return v.is_null();
  } else {
    return false;  // records are never empty
  }
}
template <class T>
bool IsEmptyValue(const std::vector<T>& v) { return v.empty(); }
template <class T>
bool IsEmptyValue(const List<T>& v) { return v.items.empty(); }
template <class K, class T>
bool IsEmptyValue(const std::map<K, T>& v) { return v.empty(); }
template <class T>
bool IsEmptyValue(const std::optional<T>& v) { return !v.has_value(); }
template <class T>
bool IsEmptyValue(const std::shared_ptr<T>& v) { return !v; }

template <class T>
void encodeRecord(Writer& w, const T& v) {
  w.BeginObject();
  std::apply(
      [&](const auto&... f) {
        (([&] {
           const auto& m = v.*(f.member);
           if (f.omit_empty && IsEmptyValue(m)) return;
           w.Key(f.key);
           Encode(w, m);
         }()),
         ...);
      },
      JsonFields(static_cast<const T*>(nullptr)));
  w.EndObject();
}

inline void encodeOne(Writer& w, const std::string& v) { w.String(v); }
inline void encodeOne(Writer& w, std::string_view v) { w.String(v); }
inline void encodeOne(Writer& w, const char* v) { w.String(v); }
inline void encodeOne(Writer& w, bool v) { w.Bool(v); }
inline void encodeOne(Writer& w, double v) { w.Double(v); }
inline void encodeOne(Writer& w, float v) { w.Double(v); }
inline void encodeOne(Writer& w, const support::Timestamp& v) { w.String(support::FormatRFC3339Nano(v)); }
inline void encodeOne(Writer& w, const Object& v) { v.EncodeTo(w); }
inline void encodeOne(Writer& w, const Value& v) { v.EncodeTo(w); }
inline void encodeOne(Writer& w, const Node& v) { EncodeAny(w, v); }
inline void encodeOne(Writer& w, std::nullptr_t) { w.Null(); }
template <class T>
void encodeOne(Writer& w, const std::vector<T>& v) {
  if (v.empty()) {
    w.Null();
    return;
  }
  w.BeginArray();
  for (const auto& e : v) Encode(w, e);
  w.EndArray();
}
template <class T>
void encodeOne(Writer& w, const List<T>& v) {
  w.BeginArray();
  for (const auto& e : v.items) Encode(w, e);
  w.EndArray();
}
template <class T>
void encodeOne(Writer& w, const std::map<std::string, T>& v) {
  w.BeginObject();
  for (const auto& [k, e] : v) {
    w.Key(k);
    Encode(w, e);
  }
  w.EndObject();
}
template <class T>
void encodeOne(Writer& w, const std::optional<T>& v) {
  if (!v) {
    w.Null();
    return;
  }
  Encode(w, *v);
}
template <class T>
void encodeOne(Writer& w, const std::shared_ptr<T>& v) {
  if (!v) {
    w.Null();
    return;
  }
  Encode(w, *v);
}

template <class T>
void Encode(Writer& w, const T& v) {
  if constexpr (HasCustomEncode<T>::value) {
    EncodeJSON(w, v);
  } else if constexpr (HasFields<T>::value) {
    encodeRecord(w, v);
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if constexpr (std::is_signed_v<T>) {
      w.Int(static_cast<int64_t>(v));
    } else {
      w.Uint(static_cast<uint64_t>(v));
    }
  } else if constexpr (std::is_array_v<T>) {
    encodeOne(w, static_cast<const char*>(v));
  } else {
    encodeOne(w, v);
  }
}

template <class T, class>
Value::Value(T&& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_array_v<std::remove_reference_t<T>> || std::is_same_v<D, const char*>) {
    encode_ = [s = std::string(v)](Writer& w) { w.String(s); };
  } else {
    encode_ = [d = D(std::forward<T>(v))](Writer& w) { Encode(w, d); };
  }
}

inline void Object::EncodeTo(Writer& w) const {
  w.BeginObject();
  for (const auto& [k, v] : members_) {
    w.Key(k);
    v.EncodeTo(w);
  }
  w.EndObject();
}

// Writes a decoded document the way Go writes an `any`: object members sorted,
// numbers as float64.
inline void EncodeAny(Writer& w, const Node& n) {
  switch (n.type()) {
    case Node::value_t::object: {
      std::map<std::string, const Node*> sorted;
      for (auto it = n.begin(); it != n.end(); ++it) sorted[it.key()] = &it.value();
      w.BeginObject();
      for (const auto& [k, v] : sorted) {
        w.Key(k);
        EncodeAny(w, *v);
      }
      w.EndObject();
      return;
    }
    case Node::value_t::array:
      w.BeginArray();
      for (const auto& e : n) EncodeAny(w, e);
      w.EndArray();
      return;
    case Node::value_t::string: w.String(n.get_ref<const std::string&>()); return;
    case Node::value_t::boolean: w.Bool(n.get<bool>()); return;
    case Node::value_t::number_integer:
    case Node::value_t::number_unsigned:
    case Node::value_t::number_float: w.Double(n.get<double>()); return;
    default: w.Null(); return;
  }
}

template <class T>
std::string Marshal(const T& v) {
  Writer w(false);
  Encode(w, v);
  return w.Take();
}

// Two-space indentation, no final newline.
template <class T>
std::string MarshalIndent(const T& v) {
  Writer w(true);
  Encode(w, v);
  return w.Take();
}

// ---- decoding -------------------------------------------------------------

template <class T>
void Decode(const Node& n, T& out, DecodeState& st);

const char* NodeKind(const Node& n);

inline void decodeOne(const Node& n, std::string& out, DecodeState& st) {
  if (n.is_string()) {
    out = n.get_ref<const std::string&>();
  } else if (!n.is_null()) {
    st.Fail(n, "string");
  }
}
inline void decodeOne(const Node& n, bool& out, DecodeState& st) {
  if (n.is_boolean()) {
    out = n.get<bool>();
  } else if (!n.is_null()) {
    st.Fail(n, "bool");
  }
}
inline void decodeOne(const Node& n, double& out, DecodeState& st) {
  if (n.is_number()) {
    out = n.get<double>();
  } else if (!n.is_null()) {
    st.Fail(n, "float64");
  }
}
void decodeOne(const Node& n, support::Timestamp& out, DecodeState& st);
inline void decodeOne(const Node& n, Node& out, DecodeState&) { out = n; }

template <class T>
void decodeInteger(const Node& n, T& out, DecodeState& st) {
  if (n.is_null()) return;
  if (n.is_number_integer() && !n.is_number_unsigned()) {
    int64_t v = n.get<int64_t>();
    if (v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
        (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
      out = static_cast<T>(v);
      return;
    }
  } else if (n.is_number_unsigned()) {
    uint64_t v = n.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) {
      out = static_cast<T>(v);
      return;
    }
  }
  st.Fail(n, std::is_signed_v<T> ? "int64" : "uint64");
}

template <class T>
void decodeOne(const Node& n, std::vector<T>& out, DecodeState& st) {
  if (n.is_null()) {
    out.clear();
    return;
  }
  if (!n.is_array()) {
    st.Fail(n, "array");
    return;
  }
  out.clear();
  out.resize(n.size());
  size_t i = 0;
  for (const auto& e : n) Decode(e, out[i++], st);
}
template <class T>
void decodeOne(const Node& n, List<T>& out, DecodeState& st) {
  decodeOne(n, out.items, st);
}
template <class T>
void decodeOne(const Node& n, std::map<std::string, T>& out, DecodeState& st) {
  if (n.is_null()) {
    out.clear();
    return;
  }
  if (!n.is_object()) {
    st.Fail(n, "object");
    return;
  }
  for (auto it = n.begin(); it != n.end(); ++it) Decode(it.value(), out[it.key()], st);
}
template <class T>
void decodeOne(const Node& n, std::optional<T>& out, DecodeState& st) {
  if (n.is_null()) {
    out.reset();
    return;
  }
  if (!out) out.emplace();
  Decode(n, *out, st);
}
template <class T>
void decodeOne(const Node& n, std::shared_ptr<T>& out, DecodeState& st) {
  if (n.is_null()) {
    out.reset();
    return;
  }
  auto fresh = out ? std::make_shared<T>(*out) : std::make_shared<T>();
  Decode(n, *fresh, st);
  out = std::move(fresh);
}

bool KeyMatches(std::string_view json_key, std::string_view field_key, bool exact);

template <class T>
void decodeRecord(const Node& n, T& out, DecodeState& st) {
  if (n.is_null()) return;
  if (!n.is_object()) {
    st.Fail(n, "object");
    return;
  }
  const auto& table = JsonFields(static_cast<const T*>(nullptr));
  for (auto it = n.begin(); it != n.end(); ++it) {
    const std::string& key = it.key();
    bool done = false;
    for (bool exact : {true, false}) {
      std::apply(
          [&](const auto&... f) {
            ((!done && KeyMatches(key, f.key, exact)
                  ? (st.path.emplace_back(f.key), Decode(it.value(), out.*(f.member), st), st.path.pop_back(),
                     done = true)
                  : false),
             ...);
          },
          table);
      if (done) break;
    }
  }
}

template <class T>
void Decode(const Node& n, T& out, DecodeState& st) {
  if constexpr (HasCustomDecode<T>::value) {
    DecodeJSON(n, out, st);
  } else if constexpr (HasFields<T>::value) {
    decodeRecord(n, out, st);
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    decodeInteger(n, out, st);
  } else {
    decodeOne(n, out, st);
  }
}

// Parses text as one JSON document. Invalid UTF-8 inside strings reads as
// U+FFFD. A syntax error is returned before anything is decoded.
Result<Node> Parse(std::string_view text);

// Decodes an already parsed document into out; returns the first type error.
template <class T>
Status DecodeNode(const Node& n, T& out) {
  DecodeState st;
  Decode(n, out, st);
  if (st.first_error) return *st.first_error;
  return {};
}

template <class T>
Status Unmarshal(std::string_view text, T& out) {
  auto doc = Parse(text);
  if (!doc.ok()) return doc.error();
  return DecodeNode(*doc, out);
}

}  // namespace vel::json
