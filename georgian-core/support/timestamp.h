// Timestamp: a point in time with the zone offset it was written in, read and
// written as RFC 3339 (fraction only when non-zero, trailing zeros dropped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::support {

struct Timestamp {
  // Seconds since 1970-01-01T00:00:00Z; the zero value is 0001-01-01T00:00:00Z.
  int64_t unix_seconds = kZeroUnix;
  int32_t nanos = 0;          // 0 .. 999,999,999
  int32_t offset_seconds = 0; // zone offset east of UTC

  static constexpr int64_t kZeroUnix = -62135596800;

  bool IsZero() const { return unix_seconds == kZeroUnix && nanos == 0; }
  bool operator==(const Timestamp& o) const {
    return unix_seconds == o.unix_seconds && nanos == o.nanos && offset_seconds == o.offset_seconds;
  }

  static Timestamp NowUTC();
  static Timestamp NowLocal();
  static Timestamp FromUnix(int64_t seconds, int32_t nanos = 0, int32_t offset_seconds = 0);
  int64_t UnixNanos() const { return unix_seconds * 1000000000 + nanos; }

  Timestamp UTC() const { return FromUnix(unix_seconds, nanos, 0); }
  Timestamp TruncateToSecond() const { return FromUnix(unix_seconds, 0, offset_seconds); }
};

struct CivilTime {
  int64_t year;
  int month, day, hour, minute, second;
  int32_t nanos;
  int weekday;  // 0 = Sunday
  int yday;     // 1-based day of the year
};

// The wall-clock fields of t in its own zone offset.
CivilTime ToCivil(const Timestamp& t);

// RFC 3339 with the fraction when non-zero ("Z" for a zero offset).
std::string FormatRFC3339Nano(const Timestamp& t);
// RFC 3339 to the second.
std::string FormatRFC3339(const Timestamp& t);
// Layouts used by messages: "2006-01-02" and "20060102150405".
std::string FormatDate(const Timestamp& t);
std::string FormatCompactDateTime(const Timestamp& t);

// Strict RFC 3339: YYYY-MM-DDTHH:MM:SS[.fraction](Z|+hh:mm|-hh:mm).
Result<Timestamp> ParseRFC3339(std::string_view text);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);

}  // namespace vel::support
