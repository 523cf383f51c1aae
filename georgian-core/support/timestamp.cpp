/*
 * Converts between Unix seconds with a zone offset, calendar fields and RFC 3339 text. The
 * formatters go through ToCivil, which adds the offset, splits the sum into days and seconds of
 * the day, and turns the days into a date. ParseRFC3339 runs the other way: it checks the text,
 * counts days with DaysFromCivil and subtracts the offset. Both directions use floor-style
 * division, so times before 1970 work like later ones.
 */
#include "support/timestamp.h"

#include <chrono>

#include "support/goformat.h"
#include "support/local_zone.h"

namespace vel::support {

namespace {

struct YMD {
  int64_t y;
  unsigned m, d;
};

// Howard Hinnant's civil-from-days.
YMD civilFromDays(int64_t z) {
  // Moves day 0 to 0000-03-01. With years starting in March, the leap day is the last day of a
  // year and the month lengths follow one formula. Day 0 becomes 719468, giving era 4, day of era
  // 135080, year of era 369 and day of year 306, which is 1970-01-01.
  z += 719468;
  // 400 Gregorian years have 146097 days. The adjustment for negative values makes the division
  // round down, which keeps doe within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  return {y + (m <= 2), m, d};
}

// Rounds towards minus infinity where C++ division rounds towards zero: -1 by 86400 gives -1, not
// 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, because it indexes the table.
unsigned daysInMonth(int64_t y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// The sign is added after padding and does not count towards the width, so -5 at width 4 gives
// "-0005". Longer numbers are not cut.
std::string pad(int64_t v, int width) {
  std::string s = Itoa(v < 0 ? -v : v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  if (v < 0) s.insert(s.begin(), '-');
  return s;
}

// Splits the absolute offset and puts the sign in front: -16200 gives "-04:30".
std::string formatZone(int32_t off) {
  if (off == 0) return "Z";
  char sign = off < 0 ? '-' : '+';
  int32_t a = off < 0 ? -off : off;
  return std::string(1, sign) + pad(a / 3600, 2) + ":" + pad((a / 60) % 60, 2);
}

std::string formatBase(const CivilTime& c) {
  return pad(c.year, 4) + "-" + pad(c.month, 2) + "-" + pad(c.day, 2) + "T" + pad(c.hour, 2) + ":" +
         pad(c.minute, 2) + ":" + pad(c.second, 2);
}

}  // namespace

// Reverses civilFromDays with the same March-based year: 1970-01-01 counts as day 306 of year 1969
// and comes out as 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

Timestamp Timestamp::FromUnix(int64_t seconds, int32_t nanos, int32_t offset_seconds) {
  Timestamp t;
  t.unix_seconds = seconds;
  t.nanos = nanos;
  t.offset_seconds = offset_seconds;
  return t;
}

Timestamp Timestamp::NowUTC() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  // Flooring keeps the nanoseconds from going negative: one nanosecond before 1970 is second -1
  // with 999,999,999 nanoseconds.
  return FromUnix(floorDiv(ns, 1000000000), static_cast<int32_t>(ns - floorDiv(ns, 1000000000) * 1000000000), 0);
}

Timestamp Timestamp::NowLocal() {
  Timestamp t = NowUTC();
  // The offset is looked up for this very instant; the instant itself does not change.
  t.offset_seconds = LocalUTCOffset(t.unix_seconds);
  return t;
}

CivilTime ToCivil(const Timestamp& t) {
  int64_t local = t.unix_seconds + t.offset_seconds;
  // Flooring keeps secs within 0 to 86399. A local value of -1 is day -1 and second 86399, that is
  // 1969-12-31 23:59:59.
  int64_t days = floorDiv(local, 86400);
  int64_t secs = local - days * 86400;
  YMD ymd = civilFromDays(days);
  CivilTime c{};
  c.year = ymd.y;
  c.month = static_cast<int>(ymd.m);
  c.day = static_cast<int>(ymd.d);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>((secs / 60) % 60);
  c.second = static_cast<int>(secs % 60);
  c.nanos = t.nanos;
  int64_t wd = (days + 4) % 7;  // 1970-01-01 was a Thursday
  // The remainder is negative for days before 1969-12-28: day -5 gives -1, which becomes 6, a
  // Saturday.
  c.weekday = static_cast<int>(wd < 0 ? wd + 7 : wd);
  c.yday = static_cast<int>(days - DaysFromCivil(ymd.y, 1, 1)) + 1;
  return c;
}

std::string FormatRFC3339(const Timestamp& t) {
  return formatBase(ToCivil(t)) + formatZone(t.offset_seconds);
}

std::string FormatRFC3339Nano(const Timestamp& t) {
  std::string out = formatBase(ToCivil(t));
  if (t.nanos != 0) {
    // The leading zeros must be there before trailing ones are dropped: 50,000,000 becomes
    // "050000000" and then ".05".
    std::string frac = pad(t.nanos, 9);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  return out + formatZone(t.offset_seconds);
}

std::string FormatDate(const Timestamp& t) {
  CivilTime c = ToCivil(t);
  return pad(c.year, 4) + "-" + pad(c.month, 2) + "-" + pad(c.day, 2);
}

std::string FormatCompactDateTime(const Timestamp& t) {
  CivilTime c = ToCivil(t);
  return pad(c.year, 4) + pad(c.month, 2) + pad(c.day, 2) + pad(c.hour, 2) + pad(c.minute, 2) + pad(c.second, 2);
}

Result<Timestamp> ParseRFC3339(std::string_view s) {
  auto fail = [&]() { return Error{"parsing time " + Quote(s) + " as RFC 3339: invalid format"}; };
  // Reads exactly len digits and checks the bounds itself, so it may be called on short text.
  auto num = [&](size_t pos, size_t len, int64_t& out) {
    if (pos + len > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int64_t y, mo, d, h, mi, se;
  // The size check stands before the direct index reads. Twenty characters are the 19 of date and
  // time plus at least one for the zone.
  if (!num(0, 4, y) || s.size() < 20 || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' || !num(8, 2, d) ||
      s[10] != 'T' || !num(11, 2, h) || s[13] != ':' || !num(14, 2, mi) || s[16] != ':' || !num(17, 2, se)) {
    return fail();
  }
  // The month is checked first because daysInMonth indexes a table with it. A seconds value of 60
  // is rejected.
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, static_cast<unsigned>(mo)) || h > 23 || mi > 59 || se > 59) {
    return Error{"parsing time " + Quote(s) + ": value out of range"};
  }
  size_t pos = 19;
  int32_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    size_t start = ++pos;
    int digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits after the ninth are read but dropped, so the fraction is cut and not rounded. ".25"
      // collects 25, which the scaling below turns into 250,000,000.
      if (digits < 9) {
        nanos = nanos * 10 + (s[pos] - '0');
        ++digits;
      }
      ++pos;
    }
    if (pos == start) return fail();
    while (digits++ < 9) nanos *= 10;
  }
  int32_t offset = 0;
  if (pos < s.size() && s[pos] == 'Z') {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int64_t oh, om;
    if (!num(pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' || !num(pos + 4, 2, om)) return fail();
    if (oh > 23 || om > 59) return Error{"parsing time " + Quote(s) + ": timezone offset out of range"};
    offset = static_cast<int32_t>((oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1));
    pos += 6;
  } else {
    return fail();
  }
  // Anything left after the zone makes the text invalid.
  if (pos != s.size()) return fail();
  int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  // The fields are local time, so the offset is subtracted: 04:00:00+04:00 on 1970-01-01 gives 0.
  int64_t unix_seconds = days * 86400 + h * 3600 + mi * 60 + se - offset;
  return Timestamp::FromUnix(unix_seconds, nanos, offset);
}

}  // namespace vel::support
