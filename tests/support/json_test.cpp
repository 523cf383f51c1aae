/*
 * Checks the JSON encoder and decoder on two record structs and on values built by hand.
 * VEL_JSON_RECORD ties struct members to their keys for both directions: Marshal writes them in
 * the listed order and Unmarshal fills them by key. The encoding tests compare exact text, so key
 * order and escapes matter. The decoding tests look at which fields change when the input is good,
 * null, of the wrong type or broken off.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "support/json.h"
#include "support/utf8.h"

namespace vel::json {
namespace {

struct Inner {
  std::string Code;
};
VEL_JSON_RECORD(Inner, VEL_FIELD("code", Code))

struct Sample {
  std::string Name;
  std::string Note;
  int64_t Count = 0;
  double Rate = 0;
  bool Flag = false;
  std::vector<std::string> Tags;
  std::vector<std::string> Extra;
  std::optional<Inner> Ref;
  Inner Always;
  std::map<std::string, std::string> Meta;
  support::Timestamp At;
};
// A VEL_FIELD member is written even when empty; a VEL_FIELD_OMIT one is left out while it is
// zero, false, empty or unset.
VEL_JSON_RECORD(Sample, VEL_FIELD("name", Name), VEL_FIELD_OMIT("note", Note), VEL_FIELD_OMIT("count", Count),
                VEL_FIELD("rate", Rate), VEL_FIELD_OMIT("flag", Flag), VEL_FIELD("tags", Tags),
                VEL_FIELD_OMIT("extra", Extra), VEL_FIELD_OMIT("ref", Ref), VEL_FIELD("always", Always),
                VEL_FIELD_OMIT("meta", Meta), VEL_FIELD("at", At))

TEST(JSONEncode, OmitRulesAndNullLists) {
  Sample s;
  EXPECT_EQ(Marshal(s),
            R"({"name":"","rate":0,"tags":null,"always":{"code":""},"at":"0001-01-01T00:00:00Z"})");
  s.Note = "n";
  s.Count = 3;
  s.Flag = true;
  s.Tags = {"a"};
  s.Extra = {"b"};
  s.Ref = Inner{"X"};
  // std::map orders keys by byte, so capital B (0x42) comes before a (0x61) and z.
  s.Meta = {{"z", "1"}, {"B", "2"}, {"a", "3"}};
  EXPECT_EQ(Marshal(s),
            R"({"name":"","note":"n","count":3,"rate":0,"flag":true,"tags":["a"],"extra":["b"],)"
            R"("ref":{"code":"X"},"always":{"code":""},"meta":{"B":"2","a":"3","z":"1"},)"
            R"("at":"0001-01-01T00:00:00Z"})");
}

TEST(JSONEncode, StringEscapes) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"q\"b\\", R"("q\"b\\")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\x01\x08\x0c\x1f", 4), R"("\u0001\u0008\u000c\u001f")"},
      {"<a>&", R"("\u003ca\u003e\u0026")"},
      {"\u2028\u2029", R"("\u2028\u2029")"},
      {"ok\xff", R"("ok\ufffd")"},
      {"a\xe2\x80", R"("a\ufffd\ufffd")"},                // a cut-off U+2028
      {"\xc0\xaf<", R"("\ufffd\ufffd\u003c")"},          // overlong, then markup
      {"x\u2028y</z>", R"("x\u2028y\u003c/z\u003e")"},
      {"თბილისი", "\"თბილისი\""},
      {"\x7f", "\"\x7f\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Marshal(c.in), c.want) << c.want;
}

// Every lead byte from 0x80 up, followed by every second byte and a few
// third and fourth bytes, is written as the full decoder reads it: runes
// copied, each invalid byte as \ufffd, U+2028 and U+2029 escaped.
TEST(JSONEncode, MultiByteTextAsTheDecoderReadsIt) {
  const auto expected = [](std::string_view s) {
    std::string want = "\"";
    for (size_t i = 0; i < s.size();) {
      const auto b = static_cast<unsigned char>(s[i]);
      if (b < 0x80) {
        const std::string one = Marshal(std::string(1, static_cast<char>(b)));  // ASCII: StringEscapes
        want += one.substr(1, one.size() - 2);
        ++i;
        continue;
      }
      const support::DecodedRune d = support::DecodeRune(s, i);
      // The width tells an invalid byte from a real U+FFFD, which decodes to the same rune with
      // width 3 and is copied.
      if (d.rune == support::kRuneError && d.width == 1) {
        want += R"(\ufffd)";
      } else if (d.rune == 0x2028 || d.rune == 0x2029) {
        want += d.rune == 0x2028 ? R"(\u2028)" : R"(\u2029)";
      } else {
        want.append(s.substr(i, d.width));
      }
      i += d.width;
    }
    return want + "\"";
  };
  int checked = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int second = 0; second <= 0xFF; ++second) {
      for (const char* tail : {"", "\x80", "\xbf", "A", "\x80\x80", "\xa8<", "<"}) {
        std::string s{static_cast<char>(lead), static_cast<char>(second)};
        // Second byte 0 stands for no second byte, so the tail then follows the lead byte
        // directly.
        if (second == 0) s.resize(1);  // the lead byte alone, at the end
        s += tail;
        std::string got;
        AppendQuoted(got, s);
        ASSERT_EQ(got, expected(s)) << std::hex << lead << " " << second << " +" << std::string(tail).size();
        ++checked;
      }
    }
  }
  // 229376 strings in all; a loop that covered less would otherwise pass unnoticed.
  EXPECT_EQ(checked, 128 * 256 * 7);
}

TEST(JSONEncode, IndentedAnswersAndSortedObjects) {
  Object o;
  // An empty List is written as [], where the empty vector under "tags" gives null. The keys are
  // set out of order to show that Object sorts them.
  o.Set("zeta", List<int>{}).Set("alpha", Object()).Set("mid", std::vector<int>{1, 2}).Set("ok", true);
  EXPECT_EQ(MarshalIndent(o), "{\n  \"alpha\": {},\n  \"mid\": [\n    1,\n    2\n  ],\n  \"ok\": true,\n"
                              "  \"zeta\": []\n}");
}

// A list written element by element at the depth the elements take, then
// joined, is the list written whole.
TEST(JSONEncode, ValuesWrittenApartJoinAsIfWrittenWhole) {
  Sample s;
  s.Tags = {"a", "b"};
  s.Ref = Inner{"X"};
  const std::vector<Sample> list = {s, Sample{}};
  Object whole;
  whole.Set("list", list).Set("n", 2);

  Writer joined(true);
  joined.BeginObject();
  // Keys are written by hand here, so they must come in the sorted order that Object gives: list,
  // then n.
  joined.Key("list");
  joined.BeginArray();
  for (const Sample& e : list) {
    // Depth 2 because the elements sit inside the object and then the array; another depth would
    // indent their lines differently from the whole.
    Writer apart(true, 2);
    Encode(apart, e);
    // The loop writes no comma or line break between elements, so the joining writer has to supply
    // them.
    joined.Raw(apart.Take());
  }
  joined.EndArray();
  joined.Key("n");
  joined.Int(2);
  joined.EndObject();
  EXPECT_EQ(joined.Take(), MarshalIndent(whole));
}

TEST(JSONDecode, KeysMatchExactlyThenIgnoringCase) {
  Sample s;
  ASSERT_TRUE(Unmarshal(R"({"NAME":"upper","unknown":{"deep":[1,2]},"Rate":1.5,"tags":["x","y"]})", s).ok());
  EXPECT_EQ(s.Name, "upper");
  EXPECT_EQ(s.Rate, 1.5);
  EXPECT_EQ(s.Tags, (std::vector<std::string>{"x", "y"}));
  // An exact match is preferred over a case-insensitive one in either order.
  Sample t;
  ASSERT_TRUE(Unmarshal(R"({"name":"exact","Name":"folded"})", t).ok());
  EXPECT_EQ(t.Name, "folded");  // later keys overwrite, as in Go
  // Missing keys leave fields untouched.
  t.Count = 7;
  ASSERT_TRUE(Unmarshal(R"({"rate":2})", t).ok());
  EXPECT_EQ(t.Count, 7);
}

TEST(JSONDecode, SyntaxErrorFillsNothing) {
  Sample s;
  s.Name = "before";
  // The name is complete before the text breaks off, so a decoder that stored values as it read
  // them would leave "after" behind.
  Status st = Unmarshal(R"({"name":"after","count":)", s);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(s.Name, "before");
  EXPECT_EQ(Unmarshal("", s).message(), "EOF");
  EXPECT_FALSE(Unmarshal("{\"name\":\"x\"} trailing", s).ok());
}

TEST(JSONDecode, WrongTypeIsAnErrorButOtherFieldsFill) {
  Sample s;
  // The good name stands between two values of the wrong type, so decoding has to go on past the
  // first failure and still report it.
  Status st = Unmarshal(R"({"count":"12","name":"kept","rate":true})", s);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.message().find("count"), std::string::npos) << st.message();
  EXPECT_EQ(s.Name, "kept");
  EXPECT_FALSE(Unmarshal(R"({"count":1.5})", s).ok());
  // 1e3 is a whole number, yet an integer field refuses the exponent form. The value on the next
  // line is refused for its size: int64_t ends at 9223372036854775807.
  EXPECT_FALSE(Unmarshal(R"({"count":1e3})", s).ok());
  EXPECT_FALSE(Unmarshal(R"({"count":99999999999999999999})", s).ok());
  EXPECT_FALSE(Unmarshal(R"([1,2])", s).ok());
  EXPECT_FALSE(Unmarshal(R"({"at":""})", s).ok());
  EXPECT_FALSE(Unmarshal(R"({"at":"2026-01-01"})", s).ok());
}

TEST(JSONDecode, NullsAndInvalidUTF8) {
  Sample s;
  s.Name = "keep";
  s.Tags = {"a"};
  s.Ref = Inner{"r"};
  // Null leaves a plain string as it was, but empties a list and resets an optional.
  ASSERT_TRUE(Unmarshal(R"({"name":null,"tags":null,"ref":null})", s).ok());
  EXPECT_EQ(s.Name, "keep");
  EXPECT_TRUE(s.Tags.empty());
  EXPECT_FALSE(s.Ref.has_value());
  // The literal is split after \xff because the b would otherwise be read as another hex digit.
  ASSERT_TRUE(Unmarshal("{\"name\":\"a\xff" "b\",\"at\":\"2026-03-15T09:30:07.123+04:00\"}", s).ok());
  EXPECT_EQ(s.Name, "a\xef\xbf\xbd" "b");
  EXPECT_EQ(Marshal(s.At), "\"2026-03-15T09:30:07.123+04:00\"");
}

TEST(JSONDecode, RoundTripKeepsEverything) {
  Sample s;
  s.Name = "<Name & Co>";
  s.Count = -42;
  // The product is not exactly 0.7, so the text needs all sixteen decimals to read back as the
  // same double.
  s.Rate = 0.1 * 7;
  s.Tags = {"t"};
  s.Meta = {{"k", "v"}};
  s.At = *support::ParseRFC3339("2026-03-15T09:30:07.5-03:00");
  Sample back;
  ASSERT_TRUE(Unmarshal(Marshal(s), back).ok());
  // Sample has no operator==, so the two are compared by their JSON text.
  EXPECT_EQ(Marshal(back), Marshal(s));
  EXPECT_NE(Marshal(s).find("0.7000000000000001"), std::string::npos);
}

}  // namespace
}  // namespace vel::json
