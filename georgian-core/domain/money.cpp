#include "domain/money.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "support/goformat.h"
#include "support/strings.h"

namespace vel::domain {

namespace {

const std::map<std::string, int, std::less<>>& minorDigitExceptions() {
  static const std::map<std::string, int, std::less<>> table = {
      {"OMR", 3}, {"BHD", 3}, {"KWD", 3}, {"JPY", 0}, {"KRW", 0}, {"VND", 0},
  };
  return table;
}

std::string normalizeCurrency(std::string_view currency) {
  std::string code = support::ToUpper(support::TrimSpace(currency));
  return code.empty() ? std::string("GEL") : code;
}

int64_t pow10(int d) {
  int64_t v = 1;
  while (d-- > 0) v *= 10;
  return v;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool allDigits(std::string_view s) {
  for (char c : s) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Blanks of every width become a plain space and the typographic apostrophe a
// plain one, so that the reader below works on ASCII alone.
std::string plainMarks(std::string_view text) {
  std::string out(text);
  for (const char* blank : {"\u00A0", "\u2007", "\u2009", "\u202F"}) out = support::ReplaceAll(out, blank, " ");
  out = support::ReplaceAll(out, "\u2019", "'");
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = ' ';
  }
  return std::string(support::TrimSpace(out));
}

// The decimal separator of an amount: 0 for none, -1 when the separators
// contradict each other. With both a comma and a full stop the last one is
// decimal and must appear once; one kind alone is decimal when it appears
// once and grouping when repeated.
int decimalSeparator(std::string_view body) {
  const auto commas = std::count(body.begin(), body.end(), ',');
  const auto dots = std::count(body.begin(), body.end(), '.');
  if (commas > 0 && dots > 0) {
    const char last = body.rfind(',') > body.rfind('.') ? ',' : '.';
    return (last == ',' ? commas : dots) == 1 ? last : -1;
  }
  if (commas == 1) return ',';
  if (dots == 1) return '.';
  return 0;
}

// The digits of the whole part, or nullopt when its grouping is not one kind
// of mark (blank, apostrophe, comma or full stop) between a first group of one
// to three digits and groups of exactly three. *grouped tells whether any mark
// was there.
std::optional<std::string> wholeDigits(std::string_view whole, bool* grouped) {
  std::set<char> marks;
  for (char c : whole) {
    if (!isDigit(c)) marks.insert(c);
  }
  *grouped = !marks.empty();
  if (marks.empty()) return std::string(whole);
  if (marks.size() > 1) return std::nullopt;
  const char mark = *marks.begin();
  std::string marked(whole);
  if (mark == ' ') {  // a run of blanks is one separator
    while (marked.find("  ") != std::string::npos) marked = support::ReplaceAll(marked, "  ", " ");
  }
  const std::vector<std::string> groups = support::Split(marked, std::string_view(&mark, 1));
  std::string digits;
  for (size_t i = 0; i < groups.size(); ++i) {
    const size_t n = groups[i].size();
    if (!allDigits(groups[i]) || (i == 0 ? (n < 1 || n > 3) : n != 3)) return std::nullopt;
    digits += groups[i];
  }
  return digits;
}

}  // namespace

int MinorDigits(std::string_view currency) {
  std::string code = support::ToUpper(support::TrimSpace(currency));
  const auto& table = minorDigitExceptions();
  auto it = table.find(code);
  return it == table.end() ? 2 : it->second;
}

Money NewMoneyFromFloat(std::string_view currency, double amount) {
  Money m;
  m.Currency = normalizeCurrency(currency);
  double scaled = std::round(amount * static_cast<double>(pow10(MinorDigits(m.Currency))));
  // Amounts outside the 64-bit range (or not finite) saturate rather than
  // invoking undefined conversion behaviour.
  if (std::isnan(scaled)) {
    m.Minor = 0;
  } else if (scaled >= 9.2233720368547758e18) {
    m.Minor = std::numeric_limits<int64_t>::max();
  } else if (scaled <= -9.2233720368547758e18) {
    m.Minor = std::numeric_limits<int64_t>::min();
  } else {
    m.Minor = static_cast<int64_t>(scaled);
  }
  return m;
}

std::pair<Money, Status> ParseMoney(std::string_view amount, std::string_view currency) {
  const std::string code = normalizeCurrency(currency);
  const Money zero{0, code};
  auto refuse = [&](const std::string& why) -> std::pair<Money, Status> {
    return {zero, Error{"invalid amount " + support::Quote(amount) + ": " + why}};
  };
  const std::string text = plainMarks(amount);
  if (text.empty()) return {zero, Error{"amount is empty"}};
  const bool negative = text[0] == '-';
  const std::string_view body = std::string_view(text).substr(text[0] == '-' || text[0] == '+' ? 1 : 0);
  if (body.empty() || body.find_first_not_of("0123456789 '.,") != std::string_view::npos) {
    return refuse("only digits, one decimal separator and thousands separators may be used");
  }
  const int decimal = decimalSeparator(body);
  if (decimal < 0) return refuse("two decimal separators");
  const size_t at = decimal == 0 ? body.size() : body.rfind(static_cast<char>(decimal));
  const std::string_view fraction = at < body.size() ? body.substr(at + 1) : std::string_view();
  bool grouped = false;
  const std::optional<std::string> whole = wholeDigits(body.substr(0, at), &grouped);
  if (!whole || !allDigits(fraction)) return refuse("thousands must be grouped by threes before the decimal separator");
  if (whole->empty() && fraction.empty()) return refuse("no digits");
  if (decimal == ',' && !grouped && fraction.size() == 3 && !whole->empty() && whole->size() <= 3 &&
      (*whole)[0] != '0') {
    return refuse("ambiguous: a comma before three digits may group thousands or mark decimals");
  }
  // Zeros past the currency's decimals say nothing ("1500.00" JPY is 1500,
  // as accounting programs write every currency with two decimals); any
  // other digit there would be cut off, so the amount is refused.
  const size_t digits = static_cast<size_t>(MinorDigits(code));
  std::string_view kept = fraction;
  if (kept.size() > digits) {
    if (kept.find_first_not_of('0', digits) != std::string_view::npos) {
      return refuse(code + " has " + support::Itoa(static_cast<int64_t>(digits)) +
                    " decimals; more digits would change the amount");
    }
    kept = kept.substr(0, digits);
  }
  std::string units = *whole + std::string(kept) + std::string(digits - kept.size(), '0');
  units.erase(0, std::min(units.find_first_not_of('0'), units.size()));
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t minor = 0;
  for (char c : units) {
    if (minor > (kMax - (c - '0')) / 10) return refuse("value out of range");
    minor = minor * 10 + (c - '0');
  }
  return {Money{negative ? -minor : minor, code}, Status()};
}

std::string Money::FormatDecimal() const {
  const int d = MinorDigits(Currency);
  const bool negative = Minor < 0;
  // Magnitude as unsigned so that the most negative value renders correctly.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(Minor) : static_cast<uint64_t>(Minor);
  if (d == 0) return (negative ? "-" : "") + std::to_string(magnitude);
  const auto unit = static_cast<uint64_t>(pow10(d));
  std::string frac = std::to_string(magnitude % unit);
  frac.insert(frac.begin(), static_cast<size_t>(d) - frac.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / unit) + "." + frac;
}

double Money::Float64() const { return static_cast<double>(Minor) / static_cast<double>(pow10(MinorDigits(Currency))); }

std::string Money::String() const { return FormatDecimal() + " " + Currency; }

}  // namespace vel::domain
