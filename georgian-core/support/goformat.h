// Formatting with Go's conventions: %q quoting (strconv.Quote) and the float
// forms of strconv.FormatFloat, fmt's %v and encoding/json.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vel::support {

// Go's %q: double quotes, backslash escapes, printable Unicode kept as is,
// other code points as \u..../\U........, invalid bytes as \x...
std::string Quote(std::string_view s);
// Quote(s) appended to out, for texts built in one allocation.
void AppendQuote(std::string& out, std::string_view s);
// Go's %q of a single rune (strconv.QuoteRune): single quotes, same escapes.
std::string QuoteRune(char32_t r);

// strconv.FormatFloat(v, fmt, prec, 64) for fmt 'f', 'e' and 'g';
// prec -1 asks for the shortest text that reads back to the same value.
std::string FormatFloat(double v, char fmt, int prec);

// fmt's %v of a float64 (shortest 'g' form: 1e+06, 0.5, 123456).
std::string FormatFloatV(double v);

// encoding/json's number form: shortest plain decimal, exponent form only
// below 1e-6 or from 1e21 (1e-7, 1e+21).
std::string FormatFloatJSON(double v);

// Decimal text of an integer (%d).
std::string Itoa(int64_t v);

// printf-style formatting into a std::string (C verbs; use Quote for %q).
std::string Sprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vel::support
