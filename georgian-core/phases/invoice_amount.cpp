/*
 * Turns a printed amount into a double by deciding whether comma or dot is the decimal mark, then
 * rewriting the text to a plain number with a dot.
 */
#include <string>

#include "phases/invoice_parser.h"
#include "support/numbers.h"
#include "support/strings.h"

namespace vel::phases {

double parseCleanFloat(std::string_view text) {
  const std::string s = support::ReplaceAll(support::ReplaceAll(support::TrimSpace(text), " ", ""), "'", "");
  const size_t comma = s.rfind(',');
  const size_t dot = s.rfind('.');
  std::string number;
  if (comma != std::string::npos && dot == std::string::npos) {
    // "23600,00" is a decimal comma; "64,800" groups thousands.
    number = s.size() - comma - 1 == 2 ? support::ReplaceAll(s, ",", ".") : support::ReplaceAll(s, ",", "");
  } else if (comma != std::string::npos && comma > dot) {
    // The last mark is the decimal one: "1.234,56" first becomes "1234,56", then "1234.56".
    number = support::ReplaceAll(support::ReplaceAll(s, ".", ""), ",", ".");
  } else {
    number = support::ReplaceAll(s, ",", "");
  }
  return support::ParseFiniteFloatOrZero(number);
}

}  // namespace vel::phases
