/*
 * Checks that RFC 3339 text comes back unchanged after parsing and formatting, with its offset and
 * nanoseconds, and that malformed or impossible times are refused.
 */
#include <gtest/gtest.h>

#include "support/timestamp.h"

namespace vel::support {
namespace {

TEST(Timestamp, RFC3339RoundTrip) {
  const char* texts[] = {
      "2026-03-15T09:30:07.123+04:00",
      "2026-03-15T09:30:07Z",
      "2024-02-29T23:59:59.000000001-05:30",
      "0001-01-01T00:00:00Z",
  };
  for (const char* t : texts) {
    auto parsed = ParseRFC3339(t);
    ASSERT_TRUE(parsed.ok()) << t << ": " << parsed.message();
    EXPECT_EQ(FormatRFC3339Nano(*parsed), t);
  }
  EXPECT_TRUE(ParseRFC3339("0001-01-01T00:00:00Z")->IsZero());
  EXPECT_EQ(FormatRFC3339Nano(Timestamp{}), "0001-01-01T00:00:00Z");
  // Trailing zeros of the fraction are dropped; a +00:00 zone is written Z.
  EXPECT_EQ(FormatRFC3339Nano(*ParseRFC3339("2026-01-02T03:04:05.500+00:00")), "2026-01-02T03:04:05.5Z");
}

TEST(Timestamp, RejectsNonRFC3339) {
  // Right shape is not enough: 30 February and hour 24 fit the pattern but name no valid time.
  const char* bad[] = {"", "2026-03-15", "2026-03-15 09:30:07Z", "2026-02-30T00:00:00Z",
                       "2026-03-15T24:00:00Z", "2026-03-15T09:30:07", "2026-03-15T09:30:07.Z",
                       "2026-03-15T09:30:07+4:00", "2026-03-15t09:30:07z"};
  for (const char* t : bad) EXPECT_FALSE(ParseRFC3339(t).ok()) << t;
}

TEST(Timestamp, CivilFieldsAndCompactForms) {
  Timestamp t = *ParseRFC3339("2026-12-31T23:59:58+04:00");
  // The compact forms use the clock time at the timestamp's own offset, so 23:59:58 stays; the UTC
  // form below is four hours earlier, 19:59:58.
  EXPECT_EQ(FormatCompactDateTime(t), "20261231235958");
  EXPECT_EQ(FormatDate(t), "2026-12-31");
  EXPECT_EQ(FormatRFC3339(t.UTC()), "2026-12-31T19:59:58Z");
  EXPECT_EQ(ToCivil(t).weekday, 4);  // a Thursday
}

}  // namespace
}  // namespace vel::support
