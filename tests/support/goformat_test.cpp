#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/goformat.h"

namespace vel::support {
namespace {

TEST(Quote, MatchesGoQuoting) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a\nb\tc\rd\a\b\f\v", "\"a\\nb\\tc\\rd\\a\\b\\f\\v\""},
      {std::string("\x01\x7f", 2), "\"\\x01\\x7f\""},
      {"თბილისი Москва", "\"თბილისი Москва\""},
      {"\xc2\xa0", "\"\\u00a0\""},              // no-break space is not printable in Go's sense
      {"\xe2\x80\x8b", "\"\\u200b\""},          // zero-width space (format character)
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // emoji is a printable symbol
      {"\xf3\xa0\x80\x81", "\"\\U000e0001\""},  // language tag (format character)
      {"bad\xff\xfe", "\"bad\\xff\\xfe\""},
      {"\xe2\x82", "\"\\xe2\\x82\""},           // truncated sequence: byte by byte
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},     // a real U+FFFD stays as it is
  };
  for (const auto& c : cases) EXPECT_EQ(Quote(c.in), c.want) << c.in;
}

TEST(FormatFloat, JSONForms) {
  struct Case {
    double v;
    const char* want;
  };
  const Case cases[] = {
      {85000, "85000"},
      {0.1 * 7, "0.7000000000000001"},
      {1e-7, "1e-7"},
      {1e-6, "0.000001"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789.125, "123456789.125"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "-0"},
      {1.5e300, "1.5e+300"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloatJSON(c.v), c.want) << c.want;
  EXPECT_EQ(FormatFloatJSON(std::numeric_limits<double>::infinity()), "null");
}

TEST(FormatFloat, VerbForms) {
  EXPECT_EQ(FormatFloatV(1e6), "1e+06");
  EXPECT_EQ(FormatFloatV(123456), "123456");
  EXPECT_EQ(FormatFloatV(1234567), "1.234567e+06");
  EXPECT_EQ(FormatFloatV(0.0001), "0.0001");
  EXPECT_EQ(FormatFloatV(0.00001), "1e-05");
  EXPECT_EQ(FormatFloatV(12.5), "12.5");
  EXPECT_EQ(FormatFloatV(std::nan("")), "NaN");
  EXPECT_EQ(FormatFloat(2.675, 'f', 2), "2.67");  // binary value lies below 2.675
  EXPECT_EQ(FormatFloat(1.005, 'f', 2), "1.00");
  EXPECT_EQ(FormatFloat(0.5, 'f', 0), "0");         // ties to even, as Go
  EXPECT_EQ(FormatFloat(1234.5678, 'e', 3), "1.235e+03");
  EXPECT_EQ(FormatFloat(0.1, 'f', -1), "0.1");
}

}  // namespace
}  // namespace vel::support
